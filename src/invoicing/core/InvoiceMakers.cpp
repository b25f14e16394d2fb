/*
 * Creates invoices and keeps the links between them and the payments or time entries they bill.
 * The makers build on made(), which takes a number and fills in the defaults, and the caller then
 * adds lines and appends the invoice. Functions given a Store wrap their edits in one update,
 * while those given a Database run inside an update already under way. Links are written on both
 * sides in that same update, and removeLine() undoes them when a line goes.
 */
#include "invoicing/core/InvoiceMakers.h"

#include "invoicing/core/TimeLines.h"
#include "store/core/BillingLinks.h"
#include "store/core/Lookups.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

#include "model/core/TaxName.h"

#include <cmath>

namespace {
// Halves round away from zero: 12.346 becomes 12.35 and 0.125 becomes 0.13.
double roundToCents(double amount) {
    return std::round(amount * 100) / 100;
}

// 20 → "20", 5.5 → "5.5".
QString rateText(double rate) {
    // Only the text is cut to one decimal; the invoice line itself carries the exact rate.
    return rate == std::floor(rate) ? QString::number(qint64(rate)) : QString::number(rate, 'f', 1);
}

// Days are added in local time so that the due time keeps the same hour when the clocks change: 14
// days from 20 March at 10:00 is 3 April at 10:00 local, then stored as UTC. If the sum isn't a
// valid date, the invoice is due on its issue date.
QDateTime dueDateFrom(const Database& db, const QDateTime& issueDate) {
    const QDateTime due = issueDate.toLocalTime().addDays(db.settings.paymentTerms());
    return due.isValid() ? due.toUTC() : issueDate;
}

// The lines given, or a blank one when there are none.
QList<InvoiceLine> orBlank(const Database& db, const QList<InvoiceLine>& lines) {
    return lines.isEmpty() ? QList<InvoiceLine>{InvoiceMakers::blankLine(db)} : lines;
}

// The live invoice a scheduled payment already has, if any.
const Invoice* invoiceOfPayment(const Database& db, const ScheduledPayment& payment) {
    // A payment may still hold the id of an invoice that is gone. The lookup then gives null,
    // which callers treat the same as never billed.
    return payment.invoiceId ? db.invoices.byId(*payment.invoiceId) : nullptr;
}

// Bills the entries of the project no invoice bills yet into the draft `into` or a new invoice;
// the invoice's id, or nothing when no entry could be billed.
std::optional<QUuid> billTime(Database& db, const QUuid& projectId, const QList<TimeEntry>& entries,
                              const std::optional<QUuid>& into, bool charge) {
    const Project* project = std::as_const(db.projects).byId(projectId);
    if (!project)
        return std::nullopt;
    const QList<TimeEntry> billable = TimeLines::stillUnbilled(*project, entries);
    // The ids are remembered so that the loop at the end stamps just the entries that went into
    // the lines, not others of the project.
    QSet<QUuid> billed;
    for (const TimeEntry& entry : billable)
        billed.insert(entry.id);
    // Leaving here, before made() is reached, means no invoice number is used up when there is
    // nothing to bill.
    if (billable.isEmpty())
        return std::nullopt;
    const QList<InvoiceLine> lines = TimeLines::timeLines(db, projectId, billable, charge);
    const std::optional<QUuid> clientId = project->clientId;

    // Only a draft takes the time: a sent, paid or void invoice stays as the client has it.
    std::optional<QUuid> target;
    // An invoice named in `into` that is missing or no longer a draft leaves `target` empty, so a
    // new invoice is made. The project's latest draft is tried only when the caller named none.
    if (into) {
        if (const Invoice* named = std::as_const(db.invoices).byId(*into);
            named && named->status() == InvoiceStatus::draft)
            target = named->id;
    } else if (const std::optional<Invoice> draft = InvoiceMakers::latestDraft(db, projectId)) {
        target = draft->id;
    }
    if (!target) {
        const Invoice made = InvoiceMakers::made(db, clientId, projectId, Clock::now());
        db.invoices.append(made);
        target = made.id;
    }

    InvoiceMakers::appendLines(*db.invoices.editById(*target), lines);
    // This stamp is the entry's side of the link. It is written in the same update as the lines,
    // so the time can't be billed without being marked.
    for (TimeEntry& entry : db.projects.editById(projectId)->timeEntries)
        if (billed.contains(entry.id))
            entry.invoiceId = *target;
    return target;
}
} // namespace

// An invoice without a project never matches. The result is a copy, so it stays valid when the
// caller goes on to edit the list.
std::optional<Invoice> InvoiceMakers::latestDraft(const Database& db, const QUuid& projectId) {
    const Invoice* latest = nullptr;
    for (const Invoice& invoice : db.invoices)
        if (invoice.projectId == projectId && invoice.status() == InvoiceStatus::draft &&
            (!latest || invoice.issueDate > latest->issueDate))
            latest = &invoice;
    return latest ? std::optional<Invoice>(*latest) : std::nullopt;
}

InvoiceLine InvoiceMakers::blankLine(const Database& db) {
    return InvoiceLine::blank(db.settings);
}

// Pass at least one line: an empty list would still clear a lone blank one. A single line with a
// text or a price is kept, as are two or more lines whatever they hold.
void InvoiceMakers::appendLines(Invoice& invoice, const QList<InvoiceLine>& lines) {
    // A lone blank line (no text at all, price 0) is the one a new draft starts with.
    if (invoice.lines.size() == 1 && invoice.lines.first().description.isEmpty() &&
        invoice.lines.first().unitPrice == 0)
        invoice.lines.clear();
    invoice.lines.append(lines);
}

// Each call takes a number from the workspace, so call it only once it is certain that the invoice
// will be appended.
Invoice InvoiceMakers::made(Database& db, const std::optional<QUuid>& clientId,
                            const std::optional<QUuid>& projectId, const QDateTime& issueDate) {
    Invoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.number = Numbering::takeInvoiceNumber(db);
    invoice.clientId = clientId;
    invoice.projectId = projectId;
    invoice.issueDate = issueDate;
    invoice.dueDate = dueDateFrom(db, issueDate);
    invoice.template_ = db.settings.defaultTemplate;
    return invoice;
}

Invoice InvoiceMakers::newInvoice(Store& store, const std::optional<QUuid>& clientId,
                                  const std::optional<QUuid>& projectId, const QList<InvoiceLine>& lines,
                                  const QDateTime& issueDate) {
    // Declared outside the update so that the caller gets a copy of what was appended, with its
    // number and lines filled in.
    Invoice invoice;
    store.update([&](Database& db) {
        invoice = made(db, clientId, projectId, issueDate);
        invoice.lines = orBlank(db, lines);
        db.invoices.append(invoice);
    });
    return invoice;
}

QList<InvoiceLine> InvoiceMakers::scheduledPaymentLines(const Database& db, const Project& project,
                                                        const ScheduledPayment& payment) {
    const QString base = project.name + QStringLiteral(": ") + payment.label;
    const QList<TaxShare> shares = payment.taxShares.value_or(QList<TaxShare>());
    // Every line made here names the payment as its source, so with two tax shares, removing one
    // line leaves the payment billed by the other.
    const QList<QUuid> sources{payment.id};
    // With no share the default rate applies, with one share that share's rate. Either way a
    // single line carries the full amount, and the share's fraction isn't read.
    if (shares.size() < 2) {
        const double rate = shares.isEmpty() ? db.settings.defaultVAT : shares.first().rate;
        return {InvoiceLine::create(base, 1, payment.amount, rate, sources)};
    }
    const QString taxWord = TaxName::taxWord(db.settings);
    QList<InvoiceLine> lines;
    double before = 0;
    // For a payment of 100 in three equal shares, the first two lines are 33.33 each and `before`
    // reaches 66.66, so the last becomes 33.34. Rounding the remainder too removes floating-point
    // residue.
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const TaxShare& share = shares[i];
        // The last line takes the remainder, so the lines always add up to the payment.
        const double amount =
            roundToCents(i + 1 < shares.size() ? share.fraction * payment.amount : payment.amount - before);
        before += amount;
        const QString text = base + QStringLiteral(" (") + rateText(share.rate) + QStringLiteral("% ") +
                             taxWord + QLatin1Char(')');
        lines.append(InvoiceLine::create(text, 1, amount, share.rate, sources));
    }
    return lines;
}

namespace {
// The project's payment with the id; null when either is missing.
const ScheduledPayment* paymentOf(const Database& db, const QUuid& projectId, const QUuid& paymentId) {
    const Project* project = db.projects.byId(projectId);
    if (!project)
        return nullptr;
    const auto payment = std::find_if(project->payments.begin(), project->payments.end(),
                                      [&](const ScheduledPayment& p) { return p.id == paymentId; });
    return payment == project->payments.end() ? nullptr : &*payment;
}
} // namespace

std::optional<Invoice> InvoiceMakers::billScheduledPayment(Database& db, const QUuid& projectId,
                                                           const QUuid& paymentId) {
    const ScheduledPayment* payment = paymentOf(std::as_const(db), projectId, paymentId);
    if (!payment)
        return std::nullopt;
    const Project* project = std::as_const(db.projects).byId(projectId);
    // The lines are built while `payment` and `project` still point at unedited records; the
    // project is edited only at the end.
    const QList<InvoiceLine> lines = scheduledPaymentLines(db, *project, *payment);
    Invoice invoice = made(db, project->clientId, projectId, Clock::now());
    invoice.lines = orBlank(db, lines);
    invoice.scheduledPaymentId = paymentId;
    db.invoices.append(invoice);
    // The invoice already names the payment; this writes the link back, which
    // invoiceFromScheduledPayment() follows to find it again.
    for (ScheduledPayment& edited : db.projects.editById(projectId)->payments)
        if (edited.id == paymentId)
            edited.invoiceId = invoice.id;
    return invoice;
}

std::optional<InvoiceMakers::PaymentInvoice>
InvoiceMakers::invoiceFromScheduledPayment(Store& store, const QUuid& projectId, const QUuid& paymentId) {
    const ScheduledPayment* payment = paymentOf(store.db(), projectId, paymentId);
    if (!payment)
        return std::nullopt;
    // One invoice per payment: one made before is given back while it is live.
    if (const Invoice* existing = invoiceOfPayment(store.db(), *payment))
        return PaymentInvoice{*existing, true};

    std::optional<Invoice> invoice;
    store.update([&](Database& db) { invoice = billScheduledPayment(db, projectId, paymentId); });
    // Safe to dereference, as the payment was found above and billScheduledPayment() looks it up
    // in the same way.
    return PaymentInvoice{*invoice, false};
}

std::optional<Invoice> InvoiceMakers::invoiceFromUnbilledTime(Store& store, const QUuid& projectId,
                                                              bool charge) {
    std::optional<QUuid> target;
    store.update([&](Database& db) {
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project)
            return false;
        QList<TimeEntry> entries = TimeLines::unbilledBillable(*project);
        // Billable time alone decides whether an invoice is made. Free time is added afterwards,
        // so a project with nothing else gets none.
        if (entries.isEmpty())
            return false;
        for (const TimeEntry& entry : TimeLines::uninvoicedCompletedTaskTime(db, projectId))
            if (!entry.billable)
                entries.append(entry);

        Invoice invoice = made(db, project->clientId, projectId, Clock::now());
        invoice.lines = {blankLine(db)};
        db.invoices.append(invoice);
        // Passing the new invoice's id as `into` keeps billTime() from choosing an older draft of
        // the project. Its blank line gives way to the time lines.
        target = billTime(db, projectId, entries, invoice.id, charge);
        return true;
    });
    // Looked up after the update, because the local `invoice` was copied before billTime() added
    // the lines.
    return target ? Lookups::invoice(store.db(), target) : std::nullopt;
}

std::optional<Invoice> InvoiceMakers::invoiceTime(Store& store, const QUuid& projectId,
                                                  const QList<TimeEntry>& entries,
                                                  const std::optional<QUuid>& into, bool charge) {
    std::optional<QUuid> target;
    store.update([&](Database& db) {
        target = billTime(db, projectId, entries, into, charge);
        // False tells the update that nothing was billed.
        return target.has_value();
    });
    return target ? Lookups::invoice(store.db(), target) : std::nullopt;
}

void InvoiceMakers::removeLine(Store& store, const QUuid& lineId, const QUuid& invoiceId) {
    store.update([&](Database& db) {
        const Invoice* found = std::as_const(db.invoices).byId(invoiceId);
        if (!found)
            return false;
        const auto line = std::find_if(found->lines.begin(), found->lines.end(),
                                       [&](const InvoiceLine& l) { return l.id == lineId; });
        if (line == found->lines.end())
            return false;
        // `line` and `found` point into the invoice that is edited below, so the line and the
        // remaining lines are copied first.
        const InvoiceLine removed = *line;
        QList<InvoiceLine> remaining = found->lines;
        remaining.removeAt(line - found->lines.begin());

        // An item still billed by another line of the invoice stays linked.
        QSet<QUuid> stillBilled;
        for (const InvoiceLine& kept : remaining)
            for (const QUuid& id : kept.sources.value_or(QList<QUuid>()))
                stillBilled.insert(id);
        // If the removed line has sources 1 and 2 and a kept line has 2 and 3, only 1 is released.
        QSet<QUuid> release;
        for (const QUuid& id : removed.sources.value_or(QList<QUuid>()))
            if (!stillBilled.contains(id))
                release.insert(id);

        // Removing the last line leaves an empty list, which orBlank() turns into one blank line.
        db.invoices.editById(invoiceId)->lines = orBlank(db, remaining);
        BillingLinks::freeBilledItems(db, invoiceId, release);
        return true;
    });
}
