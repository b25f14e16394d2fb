/*
 * Creates quotes, turns them into invoices and projects, and keeps the links and status dates on
 * the quote in step with what was made. The writing functions do their whole change inside one
 * store.update callback and share helpers, such as made and fullInvoice, that work directly on the
 * Database. When one record is made from another, the source quote is copied first, the new record
 * is appended, and the quote is then fetched by id for editing. The other functions only read, and
 * build texts, choices or reordered lines from what they are given.
 */
#include "quotes/core/Quotes.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "projects/core/PaymentSplit.h"
#include "quotes/core/QuoteList.h"
#include "store/core/Lookups.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

#include <QLocale>

#include <algorithm>

namespace Quotes {

namespace {

// Copies of the lines under new ids, so two documents never share a line.
QList<InvoiceLine> copiedLines(const QList<InvoiceLine>& lines) {
    QList<InvoiceLine> out = lines;
    for (InvoiceLine& line : out)
        line.id = QUuid::createUuid();
    return out;
}

} // namespace

Quote made(Database& db, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
           const QList<InvoiceLine>& lines) {
    Quote quote = Quote::create();
    // Taking a number needs the writable database, so newQuote and duplicate call this inside the
    // same store.update that appends the quote.
    quote.number = Numbering::takeQuoteNumber(db);
    quote.clientId = clientId;
    quote.projectId = projectId;
    quote.validUntil = DayRules::adding(quote.issueDate, qMax(1, db.quoteSettings.validity()));
    quote.template_ = db.settings.defaultTemplate;
    quote.lines = lines.isEmpty() ? QList<InvoiceLine>{InvoiceMakers::blankLine(db)} : lines;
    return quote;
}

Quote newQuote(Store& store, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
               const QList<InvoiceLine>& lines) {
    Quote quote;
    store.update([&](Database& db) {
        quote = made(db, clientId, projectId, lines);
        db.quotes.append(quote);
    });
    return quote;
}

std::optional<Quote> quote(const Database& db, const std::optional<QUuid>& id) {
    if (!id)
        return std::nullopt;
    const Quote* found = db.quotes.byId(*id);
    return found ? std::optional<Quote>(*found) : std::nullopt;
}

bool hasPaymentSchedule(const Database& db, const Quote& quote) {
    if (!quote.projectId)
        return false;
    const Project* project = db.projects.byId(*quote.projectId);
    return project && !project->payments.isEmpty();
}

const Invoice* liveInvoice(const Database& db, const Quote& quote) {
    // A set invoiceId doesn't prove the invoice is there, so it is looked up and tested for
    // voiding. The pointer leads into the database and shouldn't be kept across changes;
    // projectFromQuote keeps the id for its later edits.
    const Invoice* invoice = quote.invoiceId ? db.invoices.byId(*quote.invoiceId) : nullptr;
    return invoice && !invoice->voided ? invoice : nullptr;
}

const Invoice* fullInvoice(const Database& db, const Quote& quote) {
    const Invoice* invoice = liveInvoice(db, quote);
    // An invoice without a scheduled payment counts as billing the whole quote, whatever its
    // amount. A missing invoice leaves here too, as null.
    if (!invoice || !invoice->scheduledPaymentId)
        return invoice;
    // What the invoice was made for: its payment while the project is there, else its own lines.
    double billed = invoice->subtotal();
    // The payment is searched by its id through the projects, without relying on the invoice's own
    // project link. When found, its planned amount replaces the invoice's subtotal, so later edits
    // to the invoice lines don't change the answer.
    for (const Project& project : db.projects)
        for (const ScheduledPayment& payment : project.payments)
            if (payment.id == *invoice->scheduledPaymentId)
                billed = payment.amount;
    // The 0.005 absorbs rounding of less than half a cent. For a quote of 1000, a payment of 500
    // gives 500.005, which is less, so the result is null; 999.999 gives 1000.004 and counts as
    // full.
    return billed + 0.005 < quote.subtotal() ? nullptr : invoice;
}

std::optional<Invoice> invoiceFromQuote(Store& store, const QUuid& quoteId) {
    const Quote* source = store.db().quotes.byId(quoteId);
    if (!source)
        return std::nullopt;
    // Checked before store.update, so a repeated call returns the first invoice without billing
    // twice or recording a change.
    if (auto existing = Lookups::invoice(store.db(), source->invoiceId))
        return existing;

    Invoice invoice;
    store.update([&](Database& db) {
        // Looked up again in the database being changed and copied by value, so the lines below
        // don't depend on the earlier source pointer. std::as_const keeps the lookup a read.
        const Quote from = *std::as_const(db.quotes).byId(quoteId);
        invoice = InvoiceMakers::made(db, from.clientId, from.projectId, Clock::now());
        const QList<InvoiceLine> lines = copiedLines(from.lines);
        invoice.lines = lines.isEmpty() ? QList<InvoiceLine>{InvoiceMakers::blankLine(db)} : lines;
        invoice.template_ = from.template_;
        invoice.notes = from.notes;
        // The amounts are in the quote's currency; the invoice says so too.
        invoice.taxName = from.taxName;
        invoice.currencyCode = from.currencyCode;
        db.invoices.append(invoice);

        Quote* quote = db.quotes.editById(quoteId);
        // Invoicing accepts the quote but leaves sentAt as it was, whereas projectFromQuote also
        // fills in a missing sentAt.
        if (!quote->acceptedAt)
            quote->acceptedAt = Clock::now();
        quote->declinedAt.reset();
        quote->invoiceId = invoice.id;
    });
    return invoice;
}

std::optional<Quote> duplicate(Store& store, const QUuid& quoteId) {
    const Quote* source = store.db().quotes.byId(quoteId);
    if (!source)
        return std::nullopt;
    const Quote from = *source;
    Quote copy;
    store.update([&](Database& db) {
        // made sets the default template, so the source's values must be assigned after it. The
        // status dates and the invoice link aren't carried over.
        copy = made(db, from.clientId, from.projectId, copiedLines(from.lines));
        copy.notes = from.notes;
        copy.template_ = from.template_;
        copy.currencyCode = from.currencyCode;
        copy.taxName = from.taxName;
        db.quotes.append(copy);
    });
    return copy;
}

QList<InvoiceLine> movedLines(const QList<InvoiceLine>& lines, const QList<int>& offsets, int destination) {
    QList<InvoiceLine> block;
    QList<InvoiceLine> rest;
    // Counts the moved lines that stood before the destination, as taking them out shifts the
    // target left. With A B C D, offsets 0 and 2 and destination 3, before is 2, the rest is B D
    // and the block goes in at 1, giving B A C D.
    int before = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // Looping over the lines rather than the offsets keeps the block in list order, takes a
        // repeated offset once and ignores offsets outside the list.
        if (offsets.contains(i)) {
            block.append(lines[i]);
            if (i < destination)
                ++before;
        } else {
            rest.append(lines[i]);
        }
    }
    // The bounds turn a destination below zero into the start and one past the count into the end.
    const int at = qBound(0, destination - before, int(rest.size()));
    for (int i = 0; i < block.size(); ++i)
        rest.insert(at + i, block[i]);
    return rest;
}

QString totalsLine(const Quote& quote, const Settings& settings) {
    const QString currency = quote.currency(settings);
    return QStringLiteral("Subtotal ") + Fmt::money(quote.subtotal(), currency) + QStringLiteral(" \u00B7 ") +
           quote.tax(settings) + QLatin1Char(' ') + Fmt::money(quote.vatTotal(), currency) +
           QStringLiteral(" \u00B7 Total ") + Fmt::money(quote.total(), currency);
}

QString lineAmount(const InvoiceLine& line, const Quote& quote, const Settings& settings) {
    return Fmt::money(line.quantity * line.unitPrice, quote.currency(settings));
}

QList<int> validityChoices(const QuoteSettings& settings) {
    QList<int> choices{14, 30, 60};
    // A setting of 30 adds nothing, while 45 is appended last and needs the sort to give 14, 30,
    // 45, 60.
    if (!choices.contains(settings.validity()))
        choices.append(settings.validity());
    std::sort(choices.begin(), choices.end());
    return choices;
}

QList<QPair<QString, QString>> history(const Quote& quote) {
    const QLocale locale;
    QList<QPair<QString, QString>> rows;
    rows.append({QStringLiteral("Sent"),
                 quote.sentAt ? Fmt::day(*quote.sentAt) + QStringLiteral(", ") +
                                    locale.toString(quote.sentAt->toLocalTime().time(), QLocale::ShortFormat)
                              : QStringLiteral("Not sent")});
    if (quote.acceptedAt)
        rows.append({QStringLiteral("Accepted"), Fmt::day(*quote.acceptedAt)});
    if (quote.declinedAt)
        rows.append({QStringLiteral("Declined"), Fmt::day(*quote.declinedAt)});
    return rows;
}

bool offers(const Quote& quote, StatusMark mark) {
    // Once the quote has an invoice link, only the sent entry can still be offered, so its answer
    // can't be changed away from the invoice. The link alone decides, even if the invoice is no
    // longer found. An accepted, sent quote without an invoice offers declined and draft.
    switch (mark) {
    case StatusMark::sent:
        return !quote.sentAt;
    case StatusMark::accepted:
        return !quote.invoiceId && !quote.acceptedAt;
    case StatusMark::declined:
        return !quote.invoiceId && !quote.declinedAt;
    case StatusMark::draft:
        return !quote.invoiceId && (quote.sentAt || quote.acceptedAt || quote.declinedAt);
    }
    return false;
}

QString title(StatusMark mark) {
    switch (mark) {
    case StatusMark::sent:
        return QStringLiteral("Mark as sent (without emailing)");
    case StatusMark::accepted:
        return QStringLiteral("Mark as accepted");
    case StatusMark::declined:
        return QStringLiteral("Mark as declined");
    case StatusMark::draft:
        return QStringLiteral("Mark as draft again");
    }
    return {};
}

void mark(Store& store, const QUuid& quoteId, StatusMark mark) {
    store.update([&](Database& db) {
        // The callback reports whether it edited anything: false when no quote has the id, before
        // any date is touched.
        Quote* quote = db.quotes.editById(quoteId);
        if (!quote)
            return false;
        // One reading is shared, so a quote answered without having been marked sent gets
        // identical sent and answer times.
        const QDateTime now = Clock::now();
        switch (mark) {
        case StatusMark::sent:
            quote->sentAt = now;
            break;
        case StatusMark::accepted:
            quote->acceptedAt = now;
            // Accepting and declining clear each other, so a quote marked here never holds both
            // dates. Each also fills in a missing sentAt, but keeps an earlier one.
            quote->declinedAt.reset();
            if (!quote->sentAt)
                quote->sentAt = now;
            break;
        case StatusMark::declined:
            quote->declinedAt = now;
            quote->acceptedAt.reset();
            if (!quote->sentAt)
                quote->sentAt = now;
            break;
        case StatusMark::draft:
            quote->sentAt.reset();
            quote->acceptedAt.reset();
            quote->declinedAt.reset();
            break;
        }
        return true;
    });
}

QString proposedProjectName(const Database& db, const Quote& quote) {
    if (!quote.lines.isEmpty()) {
        // Empty parts are skipped, so a description starting with a line break still gives its
        // first text. One made only of line breaks gives no parts and falls through to the client.
        const QStringList parts =
            quote.lines.first().description.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            return parts.first();
    }
    return QuoteList::clientName(quote, db);
}

QString projectSummary(const Quote& quote) {
    QStringList rows;
    for (const InvoiceLine& line : quote.lines)
        rows << QStringLiteral("\u2022 ") + line.description;
    return QStringLiteral("From quote ") + quote.number + QStringLiteral(":\n") +
           rows.join(QLatin1Char('\n'));
}

std::optional<Project> projectFromQuote(Store& store, const QUuid& quoteId, const QString& name,
                                        const QDateTime& start, const std::optional<QDateTime>& due,
                                        const QString& pattern, bool depositInvoice) {
    // Tested outside store.update, so an unknown id records no change, and the lookup inside can
    // be dereferenced.
    if (!store.db().quotes.containsId(quoteId))
        return std::nullopt;
    QUuid projectId;
    store.update([&](Database& db) {
        const Quote from = *std::as_const(db.quotes).byId(quoteId);
        const double budget = from.subtotal();
        const auto shares = from.taxShares();

        Project project = Project::create(name, from.clientId);
        project.summary = projectSummary(from);
        project.budgetType = BudgetType::fixed;
        project.budget = budget;
        project.startDate = start;
        project.dueDate = due;
        project.leadId = db.settings.meId;
        projectId = project.id;

        // This decides between the two kinds of schedule. A deposit invoice gives null here, so
        // the quote is still split by the pattern.
        const Invoice* live = fullInvoice(db, from);
        const QUuid liveId = live ? live->id : QUuid(); // null without one
        if (live) {
            // The amount is the quote's net amount, but the due date is the invoice's. The link is
            // made from both sides: the payment gets the invoice id here, and the invoice gets the
            // payment id further down.
            ScheduledPayment full =
                ScheduledPayment::create(QStringLiteral("Payment in full"), budget, live->dueDate);
            full.invoiceId = live->id;
            project.payments = {full};
        } else {
            project.payments = PaymentSplit::schedule(budget, pattern, start, due);
        }
        for (ScheduledPayment& payment : project.payments)
            payment.taxShares = shares;
        // The payments must be complete by now, because append stores a copy and later changes to
        // the local project wouldn't reach the database.
        db.projects.append(project);

        Quote* quote = db.quotes.editById(quoteId);
        const QDateTime now = Clock::now();
        quote->projectId = project.id;
        if (!quote->acceptedAt)
            quote->acceptedAt = now;
        quote->declinedAt.reset();
        if (!quote->sentAt)
            quote->sentAt = now;

        if (!liveId.isNull()) {
            Invoice* invoice = db.invoices.editById(liveId);
            // An invoice already filed under a project stays there, while its payment link is set
            // to the new payment in either case.
            if (!invoice->projectId)
                invoice->projectId = project.id;
            invoice->scheduledPaymentId = project.payments.first().id;
            return;
        }
        // The empty test guards first() below, as a schedule may have no payments.
        if (!depositInvoice || project.payments.isEmpty())
            return;
        // Only ids are passed, so the project has to be in the database before its first payment
        // can be billed.
        const auto deposit = InvoiceMakers::billScheduledPayment(db, project.id, project.payments.first().id);
        if (!deposit)
            return;
        // Billed in the currency the quote was priced in, never relabelled as the home currency.
        Invoice* invoice = db.invoices.editById(deposit->id);
        invoice->currencyCode = from.currencyCode;
        invoice->taxName = from.taxName;
        // Fetched again because billing has worked on the database since the earlier pointer was
        // taken. An existing link is kept, even to a voided invoice or an earlier part payment.
        quote = db.quotes.editById(quoteId);
        if (!quote->invoiceId)
            quote->invoiceId = deposit->id;
    });
    // Read back from the store, since the local project was copied before the deposit was billed
    // and may lack what that added.
    return Lookups::project(store.db(), projectId);
}

} // namespace Quotes
