/*
 * Makes invoices from scheduled payments and logged time, and keeps the links between invoices and
 * what they bill. A payment, time entry or expense holds the invoiceId of the invoice that bills
 * it, and an invoice line lists the ids of its items as sources; time that has an invoiceId is
 * passed over when time is collected. `freeBilledItems` clears these links when a line is removed
 * or an invoice is voided or binned, and `relink` sets them again from the ids kept at that point.
 * The two sides must change together, or an item could be billed twice or not at all.
 */
#include "store/core/Store.h"

#include "model/core/Fmt.h"
#include "model/core/TaxName.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to two decimals: 10.126 becomes 1012.6, then 1013, then 10.13.
double roundToCents(double amount) {
    return std::round(amount * 100) / 100;
}

// Gives -1 when nothing has the id. The updates below look records up again by id instead of
// keeping an index from outside.
qsizetype indexOfId(const auto& list, const QUuid& id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return i;
    return -1;
}

// 20 → "20", 5.5 → "5.5".
QString rateText(double rate) {
    return rate == std::floor(rate) ? QString::number(qint64(rate)) : QString::number(rate, 'f', 1);
}
} // namespace

InvoiceLine Store::blankLine() const {
    return InvoiceLine::blank(m_db.settings);
}

// The days are added in local time, so the due date keeps the same local time of day when the
// clocks change in between, and the result goes back to UTC. If the sum isn't a valid date, the
// issue date is used.
QDateTime Store::dueDateFrom(const QDateTime& issueDate) const {
    const QDateTime due = issueDate.toLocalTime().addDays(m_db.settings.paymentTerms());
    return due.isValid() ? due.toUTC() : issueDate;
}

// Fills in a new invoice but neither stores it nor gives it lines: the caller sets the lines and
// appends it through `update`.
Invoice Store::madeInvoice(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                           const QDateTime& issueDate) {
    Invoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.number = nextInvoiceNumber(true);
    invoice.clientId = clientId;
    invoice.projectId = projectId;
    invoice.issueDate = issueDate;
    invoice.dueDate = dueDateFrom(issueDate);
    invoice.template_ = m_db.settings.defaultTemplate;
    return invoice;
}

Invoice Store::newInvoice(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                          const QList<InvoiceLine>& lines, const QDateTime& issueDate) {
    Invoice invoice = madeInvoice(clientId, projectId, issueDate);
    // An empty list becomes one blank line, so the stored invoice starts with at least one.
    invoice.lines = lines.isEmpty() ? QList<InvoiceLine>{blankLine()} : lines;
    update([&](Database& db) { db.invoices.append(invoice); });
    return invoice;
}

// A payment with no tax shares, or just one, gives a single line for the full amount, at the
// share's rate or else the default rate. Two or more shares give a line each. All of them name the
// payment as their source, so it stays linked until the last of them is removed.
QList<InvoiceLine> Store::scheduledPaymentLines(const Project& project, const ScheduledPayment& payment) const {
    const QString base = project.name + QStringLiteral(": ") + payment.label;
    const QList<TaxShare> shares = payment.taxShares.value_or(QList<TaxShare>());
    const QList<QUuid> sources{payment.id};
    if (shares.size() < 2) {
        const double rate = shares.isEmpty() ? m_db.settings.defaultVAT : shares.first().rate;
        return {InvoiceLine::create(base, 1, payment.amount, rate, sources)};
    }
    const QString taxWord = TaxName::taxWord(m_db.settings);
    QList<InvoiceLine> lines;
    // Sum of the lines made so far. A payment of 100 split in three equal fractions gives 33.33
    // and 33.33, then 100 - 66.66 = 33.34; rounding each share by itself would add up to 99.99.
    double before = 0;
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const TaxShare& share = shares[i];
        // The last line takes the remainder, so the lines always add up to the payment.
        const double amount = roundToCents(i + 1 < shares.size() ? share.fraction * payment.amount : payment.amount - before);
        before += amount;
        const QString text = base + QStringLiteral(" (") + rateText(share.rate) + QStringLiteral("% ") + taxWord +
                             QLatin1Char(')');
        lines.append(InvoiceLine::create(text, 1, amount, share.rate, sources));
    }
    return lines;
}

// Links both ways: the invoice gets the payment's id and the payment gets the invoice's id. Gives
// nullopt, with nothing stored, when the project or the payment isn't found.
std::optional<Invoice> Store::invoiceFromScheduledPayment(const QUuid& projectId, const QUuid& paymentId) {
    const auto project = this->project(projectId);
    if (!project)
        return std::nullopt;
    const qsizetype paymentIndex = indexOfId(project->payments, paymentId);
    if (paymentIndex < 0)
        return std::nullopt;
    const QList<InvoiceLine> lines = scheduledPaymentLines(*project, project->payments[paymentIndex]);

    Invoice invoice = madeInvoice(project->clientId, project->id, Clock::now());
    invoice.lines = lines.isEmpty() ? QList<InvoiceLine>{blankLine()} : lines;
    update([&](Database& db) { db.invoices.append(invoice); });
    update([&](Database& db) {
        const qsizetype i = indexOfId(db.invoices, invoice.id);
        if (i >= 0)
            db.invoices[i].scheduledPaymentId = paymentId;
    });
    update([&](Database& db) {
        const qsizetype p = indexOfId(db.projects, projectId);
        if (p < 0)
            return;
        const qsizetype s = indexOfId(db.projects[p].payments, paymentId);
        if (s >= 0)
            db.projects[p].payments[s].invoiceId = invoice.id;
    });
    // The stored invoice got this id in a separate update, so the local copy is brought into line
    // before it is returned.
    invoice.scheduledPaymentId = paymentId;
    return invoice;
}

// Gathers the ids of the project's done tasks first, then picks the entries that point to one of
// them. Entries without a task are left out, and the billable flag isn't looked at, so no-charge
// time is included.
QList<TimeEntry> Store::uninvoicedCompletedTaskTime(const QUuid& projectId) const {
    const auto project = this->project(projectId);
    if (!project)
        return {};
    QSet<QUuid> doneTasks;
    for (const TaskItem& task : m_db.tasks)
        if (task.projectId == projectId && task.status == TaskStatus::done)
            doneTasks.insert(task.id);
    QList<TimeEntry> out;
    for (const TimeEntry& entry : project->timeEntries)
        if (!entry.invoiceId && entry.taskId && doneTasks.contains(*entry.taskId))
            out.append(entry);
    return out;
}

// Sorts the entries, groups them by task and billable flag, and makes one line per group. Nothing
// is stored here; `invoiceTime` does that.
QList<InvoiceLine> Store::timeLines(const QUuid& projectId, const QList<TimeEntry>& entries, bool charge) const {
    const auto project = this->project(projectId);
    if (!project)
        return {};

    // Time of finished tasks first, in the order they were finished; the rest by date.
    auto completion = [&](const TimeEntry& entry) -> QDateTime {
        if (entry.taskId)
            if (const auto task = this->task(entry.taskId); task && task->completedAt)
                return *task->completedAt;
        // Stands for "not finished": a moment in January 2038, the largest 32-bit second count,
        // which sorts after earlier completion dates. Such entries tie with each other here, so
        // their own dates decide.
        return QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::max(), Qt::UTC);
    };
    QList<TimeEntry> sorted = entries;
    // The sort is stable, so entries that tie on both dates keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TimeEntry& a, const TimeEntry& b) {
        const QDateTime ca = completion(a), cb = completion(b);
        if (ca != cb)
            return ca < cb;
        return a.date < b.date;
    });

    struct Group {
        std::optional<QUuid> taskId;
        bool billable;
        QList<TimeEntry> entries;
    };
    QList<Group> groups;
    for (const TimeEntry& entry : sorted) {
        // A group takes the place of its first entry in the sorted order. Billable and no-charge
        // time of one task stay apart because they are priced differently, and entries without a
        // task match each other, as two empty ids are equal.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.taskId == entry.taskId && g.billable == entry.billable;
        });
        if (it == groups.end())
            groups.append(Group{entry.taskId, entry.billable, {entry}});
        else
            it->entries.append(entry);
    }

    // Only chooses the wording for billable time when `charge` is false; it has no effect on the
    // price.
    const bool agreedPrice = (project->budgetType == BudgetType::fixed || project->budgetType == BudgetType::retainer) &&
                             (project->budget > 0 || !project->payments.isEmpty());
    QList<InvoiceLine> lines;
    for (const Group& group : groups) {
        QString title;
        if (!group.taskId)
            title = QStringLiteral("Other work");
        else if (const auto task = this->task(group.taskId))
            title = task->title;
        else
            title = QStringLiteral("Task");

        double hours = 0;
        QStringList notes;
        // These become the line's sources, from which removeLine later knows which entries to
        // free.
        QList<QUuid> ids;
        for (const TimeEntry& entry : group.entries) {
            hours += entry.hours;
            ids.append(entry.id);
            const QString note = entry.note.trimmed();
            if (!note.isEmpty() && !notes.contains(note))
                notes.append(note);
        }
        QString description = title;
        // A single note that only repeats the title is left out. A task "Logo" with the notes
        // "sketch", "final" and "sketch" gives "Logo – sketch; final", followed by the hours in
        // brackets.
        if (!notes.isEmpty() && !(notes.size() == 1 && notes.first() == title))
            description += QStringLiteral(" – ") + notes.join(QStringLiteral("; "));
        description += QStringLiteral(" (") + Fmt::hours(hours) + QLatin1Char(')');

        // The no-charge flag wins over `charge`. A line that isn't charged still shows its hours,
        // at a price of 0.
        double price = 0;
        if (!group.billable)
            description += QStringLiteral(" – no charge");
        else if (charge)
            price = project->hourlyRate;
        else if (agreedPrice)
            description += QStringLiteral(" – included in the agreed price");

        // The hours are summed first and rounded once: three entries of 0.333 make 0.999 and go on
        // the line as 1.00, where rounding each entry would give 0.99.
        lines.append(InvoiceLine::create(description, std::round(hours * 100) / 100, price, m_db.settings.defaultVAT, ids));
    }
    return lines;
}

// Bills the given entries on the draft `into`, or on a new invoice, and marks them as billed.
// Gives nullopt, with nothing stored, when the project is unknown or no entry is left to bill.
std::optional<Invoice> Store::invoiceTime(const QUuid& projectId, const QList<TimeEntry>& entries,
                                          const std::optional<QUuid>& into, bool charge) {
    const auto project = this->project(projectId);
    if (!project)
        return std::nullopt;
    QSet<QUuid> wanted;
    for (const TimeEntry& entry : entries)
        wanted.insert(entry.id);
    // Read again from the project, so an entry that has been billed since or belongs to another
    // project drops out. No-charge entries are kept: the name means "not yet invoiced", not the
    // entry's own flag.
    QList<TimeEntry> billable;
    for (const TimeEntry& entry : project->timeEntries)
        if (wanted.contains(entry.id) && !entry.invoiceId)
            billable.append(entry);
    if (billable.isEmpty())
        return std::nullopt;
    const QList<InvoiceLine> lines = timeLines(projectId, billable, charge);

    // `into` counts only while that invoice is a draft; with no such invoice, or one in another
    // status, a new one is made.
    std::optional<QUuid> target;
    if (const auto existing = invoice(into); existing && existing->status() == InvoiceStatus::draft)
        target = existing->id;
    if (!target) {
        Invoice made = madeInvoice(project->clientId, project->id, Clock::now());
        update([&](Database& db) { db.invoices.append(made); });
        target = made.id;
    }

    QSet<QUuid> billed;
    for (const TimeEntry& entry : billable)
        billed.insert(entry.id);
    // Lines and links are written in one update, so there is no state in between where an entry is
    // on the invoice but still counts as unbilled.
    update([&](Database& db) {
        const qsizetype i = indexOfId(db.invoices, *target);
        if (i < 0)
            return;
        Invoice& invoice = db.invoices[i];
        // A lone line without description or price is a placeholder and makes way for the real
        // ones. A line with either of them is kept.
        if (invoice.lines.size() == 1 && invoice.lines.first().description.isEmpty() &&
            invoice.lines.first().unitPrice == 0)
            invoice.lines.clear();
        invoice.lines.append(lines);
        const qsizetype p = indexOfId(db.projects, projectId);
        if (p < 0)
            return;
        for (TimeEntry& entry : db.projects[p].timeEntries)
            if (billed.contains(entry.id))
                entry.invoiceId = *target;
    });
    return invoice(target);
}

std::optional<Invoice> Store::invoiceFromUnbilledTime(const QUuid& projectId, bool charge) {
    const auto project = this->project(projectId);
    if (!project)
        return std::nullopt;
    QList<TimeEntry> entries;
    for (const TimeEntry& entry : project->timeEntries)
        if (entry.billable && !entry.invoiceId)
            entries.append(entry);
    if (entries.isEmpty())
        return std::nullopt;
    // No-charge time of finished tasks only comes along with billable time: a project that has
    // nothing else to bill has already given nullopt above.
    for (const TimeEntry& entry : uninvoicedCompletedTaskTime(projectId))
        if (!entry.billable)
            entries.append(entry);

    Invoice invoice = madeInvoice(project->clientId, project->id, Clock::now());
    invoice.lines = {blankLine()};
    // Must be stored before the call, as invoiceTime looks its target up by id in the store.
    update([&](Database& db) { db.invoices.append(invoice); });
    return invoiceTime(projectId, entries, invoice.id, charge);
}

// Takes the line off the invoice, frees the items that only this line billed, and puts in a blank
// line if none is left.
void Store::removeLine(const QUuid& lineId, const QUuid& invoiceId) {
    const auto found = invoice(invoiceId);
    if (!found)
        return;
    const qsizetype lineIndex = indexOfId(found->lines, lineId);
    if (lineIndex < 0)
        return;
    // Copied out because its sources are needed after the invoice has lost the line.
    const InvoiceLine removed = found->lines[lineIndex];
    QList<InvoiceLine> remaining = found->lines;
    remaining.removeAt(lineIndex);
    update([&](Database& db) {
        const qsizetype i = indexOfId(db.invoices, invoiceId);
        if (i >= 0)
            db.invoices[i].lines = remaining;
    });

    // An item still billed by another line of the invoice stays linked.
    QSet<QUuid> stillBilled;
    for (const InvoiceLine& line : remaining)
        for (const QUuid& id : line.sources.value_or(QList<QUuid>()))
            stillBilled.insert(id);
    // If the removed line lists A and B and another line still lists B, only A is freed.
    QSet<QUuid> release;
    for (const QUuid& id : removed.sources.value_or(QList<QUuid>()))
        if (!stillBilled.contains(id))
            release.insert(id);
    // The set is passed even when it is empty, which frees nothing; leaving the argument out would
    // free every item of the invoice.
    freeBilledItems(invoiceId, release);

    if (remaining.isEmpty()) {
        const InvoiceLine blank = blankLine();
        update([&](Database& db) {
            const qsizetype i = indexOfId(db.invoices, invoiceId);
            if (i >= 0 && db.invoices[i].lines.isEmpty())
                db.invoices[i].lines = {blank};
        });
    }
}

// Clears the invoiceId of the payments, time entries and expenses billed by this invoice, or just
// those in `only`, and returns their ids so that a caller can keep them for `relink`.
QList<QUuid> Store::freeBilledItems(const QUuid& invoiceId, const std::optional<QSet<QUuid>>& only) {
    QList<QUuid> freed;
    if (only && only->isEmpty())
        return freed;
    auto matches = [&](const auto& item) {
        return item.invoiceId == invoiceId && (!only || only->contains(item.id));
    };
    // Works on a copy that is set once at the end, so all the projects change in a single step,
    // and nothing is set when no item matched.
    Database next = m_db;
    for (qsizetype p = 0; p < next.projects.size(); ++p) {
        // Looks through const access first and opens a project for writing only if something
        // matches. The others stay shared with m_db, which is what StoreChange goes by.
        const Project& project = std::as_const(next.projects)[p];
        const bool anyPayment = std::any_of(project.payments.begin(), project.payments.end(), matches);
        const bool anyTime = std::any_of(project.timeEntries.begin(), project.timeEntries.end(), matches);
        const QList<Expense> expenses = project.expenseList();
        const bool anyExpense = project.expenses && std::any_of(expenses.begin(), expenses.end(), matches);
        if (!anyPayment && !anyTime && !anyExpense)
            continue;
        Project& changed = next.projects[p];
        for (ScheduledPayment& payment : changed.payments)
            if (matches(payment)) {
                payment.invoiceId.reset();
                freed.append(payment.id);
            }
        for (TimeEntry& entry : changed.timeEntries)
            if (matches(entry)) {
                entry.invoiceId.reset();
                freed.append(entry.id);
            }
        if (changed.expenses)
            for (Expense& expense : *changed.expenses)
                if (matches(expense)) {
                    expense.invoiceId.reset();
                    freed.append(expense.id);
                }
    }
    if (!freed.isEmpty())
        setDb(next);
    return freed;
}

// The counterpart of freeBilledItems. Items that have an invoice by now are left with it, and ids
// that no longer exist are ignored.
void Store::relink(const QUuid& invoiceId, const QList<QUuid>& ids) {
    if (ids.isEmpty())
        return;
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    auto matches = [&](const auto& item) { return !item.invoiceId && wanted.contains(item.id); };
    Database next = m_db;
    bool any = false;
    for (qsizetype p = 0; p < next.projects.size(); ++p) {
        const Project& project = std::as_const(next.projects)[p];
        const QList<Expense> expenses = project.expenseList();
        if (!std::any_of(project.payments.begin(), project.payments.end(), matches) &&
            !std::any_of(project.timeEntries.begin(), project.timeEntries.end(), matches) &&
            !std::any_of(expenses.begin(), expenses.end(), matches))
            continue;
        Project& changed = next.projects[p];
        for (ScheduledPayment& payment : changed.payments)
            if (matches(payment))
                payment.invoiceId = invoiceId;
        for (TimeEntry& entry : changed.timeEntries)
            if (matches(entry))
                entry.invoiceId = invoiceId;
        if (changed.expenses)
            for (Expense& expense : *changed.expenses)
                if (matches(expense))
                    expense.invoiceId = invoiceId;
        any = true;
    }
    if (any)
        setDb(next);
}

// Voiding frees the billed items so they can go on another invoice, and keeps their ids in
// freedOnVoid. Taking the void back links those still free and then clears the list; the invoice's
// lines stay as they are both ways.
void Store::setVoided(const QUuid& invoiceId, bool voided) {
    if (indexOfId(m_db.invoices, invoiceId) < 0)
        return;
    if (voided) {
        const QList<QUuid> freed = freeBilledItems(invoiceId);
        update([&](Database& db) {
            const qsizetype i = indexOfId(db.invoices, invoiceId);
            if (i < 0)
                return;
            db.invoices[i].voided = true;
            db.invoices[i].freedOnVoid = freed.isEmpty() ? std::nullopt : std::optional<QList<QUuid>>(freed);
        });
    } else {
        // Copied before the updates below; the dereference relies on the check at the top that the
        // invoice exists.
        const QList<QUuid> freed = invoice(invoiceId)->freedOnVoid.value_or(QList<QUuid>());
        update([&](Database& db) {
            const qsizetype i = indexOfId(db.invoices, invoiceId);
            if (i >= 0)
                db.invoices[i].voided = false;
        });
        relink(invoiceId, freed);
        update([&](Database& db) {
            const qsizetype i = indexOfId(db.invoices, invoiceId);
            if (i >= 0)
                db.invoices[i].freedOnVoid.reset();
        });
    }
}
