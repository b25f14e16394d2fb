/*
 * Builds the text and click route of two notifications: a summary of what needs attention on a
 * given day, and a note about recurring invoices waiting as drafts. The summary filters the
 * workspace into lists, turns each list that isn't empty into a group with a phrase, a route and a
 * few names, then joins the phrases into the title and the names into the body. The database is
 * only read, and when there is nothing to tell the result is no note at all.
 */
#include "integrations/core/Reminders.h"

#include "documents/core/DocumentDate.h"
#include "integrations/core/UpperId.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

namespace {
namespace ReminderNotesFile {

// One group of the summary: its phrase, its route and the names it lists.
struct Group {
    qint64 count = 0;
    QString phrase;
    // Used by the summary only when this is the sole group; otherwise the click opens the
    // dashboard.
    QString route;
    QStringList names;
};

// Adds a group of `members` unless it is empty; `single` routes one member, `several` the rest.
template <class T, class Name, class Route>
void addGroup(QList<Group>& groups, const QList<T>& members, const QString& word, const QString& tail,
              const Route& single, const QString& several, qsizetype shown, const Name& name) {
    if (members.isEmpty())
        return;
    Group group;
    group.count = members.size();
    group.phrase = Fmt::count(members.size(), word) + tail;
    group.route = members.size() == 1 ? single(members.first()) : several;
    // The phrase counts all the members while the names stop at `shown`: with five tasks and a
    // limit of three, the title speaks of five and the body lists the first three.
    for (qsizetype i = 0; i < members.size() && i < shown; ++i)
        group.names << Fmt::named(name(members[i])); // a list of names the user gave
    groups.append(group);
}

QString clientOrNone(const Database& db, const Invoice& invoice) {
    const std::optional<QString> name = db.knownClientName(invoice.clientId);
    return name ? Fmt::named(*name) : QStringLiteral("no client");
}

// A quote stands while it is sent but not invoiced, declined or accepted, and its last valid day
// hasn't passed.
bool quoteStandsAsSent(const Quote& quote, const QDateTime& now) {
    return quote.sentAt && !quote.invoiceId && !quote.declinedAt && !quote.acceptedAt &&
           !DayRules::isPastDay(quote.validUntil, now);
}

// A project's own deadline or one of its open milestones, as the summary names it.
struct Deadline {
    QUuid projectId;
    QString name;
};

// Projects' own dates come first and milestones after them in a second pass, which matters because
// the summary names only the first few. A project can appear several times. There is no lower
// bound, so open deadlines already past are included.
QList<Deadline> deadlinesBefore(const Database& db, const QDateTime& limit) {
    QList<Deadline> out;
    for (const Project& project : db.projects)
        if (isOpen(project.status) && project.dueDate && *project.dueDate < limit)
            out.append({project.id, Fmt::named(project.name) + QStringLiteral(" due ") +
                                        DocumentDate::abbreviatedDate(*project.dueDate)});
    for (const Project& project : db.projects) {
        if (!isOpen(project.status))
            continue;
        for (const Milestone& milestone : project.milestones)
            if (!milestone.done && milestone.dueDate < limit)
                out.append({project.id, Fmt::named(project.name) + QStringLiteral(": ") +
                                            Fmt::named(milestone.title) + u' ' +
                                            DocumentDate::abbreviatedDate(milestone.dueDate)});
    }
    return out;
}

// The end of today's limits moved on by `days`; the end of today when the calendar can't.
QDateTime limitAfter(const QDateTime& startOfToday, int days, const QDateTime& endOfToday) {
    // Counted from the start of the day, so the limit itself is outside: seven days from 3 May
    // gives 10 May, which takes in dates up to the end of 9 May.
    const QDateTime moved = DayRules::adding(startOfToday, days);
    return moved.isValid() ? moved : endOfToday;
}

} // namespace ReminderNotesFile
} // namespace

// Gives "a", "a and b" or "a, b and c"; no phrases give an empty string.
QString Reminders::list(const QStringList& phrases) {
    if (phrases.size() < 2)
        return phrases.isEmpty() ? QString() : phrases.first();
    return phrases.mid(0, phrases.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           phrases.last();
}

QList<Invoice> Reminders::recurringDrafts(const Database& db) {
    QList<Invoice> out;
    for (const Invoice& invoice : db.invoices)
        if (invoice.recurringId && !invoice.voided && !invoice.sentAt &&
            invoice.status() == InvoiceStatus::draft)
            out.append(invoice);
    return out;
}

// Each payment comes with a copy of its project, so a project with two payments due appears twice.
// Past due dates stay in until the payment has an invoice or its project is no longer open;
// `before` itself is excluded.
QList<std::pair<Project, ScheduledPayment>> Reminders::paymentsDue(const Database& db,
                                                                   const QDateTime& before) {
    QList<std::pair<Project, ScheduledPayment>> out;
    for (const Project& project : db.projects) {
        if (!isOpen(project.status))
            continue;
        for (const ScheduledPayment& payment : project.payments)
            if (!payment.invoiceId && payment.amount > 0 && payment.dueDate < before)
                out.append({project, payment});
    }
    return out;
}

// The second argument is ignored. Limits follow the local day of `today`, whatever its time of
// day.
std::optional<Reminders::Note> Reminders::summary(const Database& db, const std::optional<QUuid>&,
                                                  const QDateTime& today) {
    const QDateTime start = today.toLocalTime().date().startOfDay();
    const QDateTime end = start.addSecs(86400);
    const QDateTime weekLimit = ReminderNotesFile::limitAfter(start, 7, end);
    // On 10 May this is the start of 13 May, so a quote valid until some time on 12 May is still
    // listed.
    const QDateTime quoteLimit = ReminderNotesFile::limitAfter(start, 3, end);
    const QString currency = db.settings.currencyCode;

    QList<TaskItem> tasks;
    for (const TaskItem& task : db.tasks)
        if (task.status != TaskStatus::done && task.dueDate && *task.dueDate < end)
            tasks.append(task);
    QList<Invoice> overdue;
    // Overdue as the invoice's status says it now, whatever day the summary is made for.
    for (const Invoice& invoice : db.invoices)
        if (invoice.status() == InvoiceStatus::overdue)
            overdue.append(invoice);
    // These are the active recurring invoices that datedItems and dueToday leave out as not ready,
    // so the summary is where they show up.
    QList<RecurringInvoice> needingDetails;
    for (const RecurringInvoice& recurring : db.recurring)
        if (recurring.active && recurring.nextDate < end && !recurring.isReadyToInvoice())
            needingDetails.append(recurring);
    QList<Quote> quotes;
    for (const Quote& quote : db.quotes)
        if (ReminderNotesFile::quoteStandsAsSent(quote, today) && quote.validUntil < quoteLimit)
            quotes.append(quote);

    // The order of the calls below is the order of the phrases in the title and of the names in
    // the body.
    QList<ReminderNotesFile::Group> groups;
    ReminderNotesFile::addGroup(
        groups, tasks, QStringLiteral("task"), QStringLiteral(" due"),
        [](const TaskItem&) { return QStringLiteral("tasks"); }, QStringLiteral("tasks"), 3,
        [](const TaskItem& task) { return task.title; });
    ReminderNotesFile::addGroup(
        groups, overdue, QStringLiteral("overdue invoice"), QString(),
        [](const Invoice& invoice) { return QStringLiteral("invoice:") + upperId(invoice.id); },
        QStringLiteral("invoices"), 2,
        [&db](const Invoice& invoice) {
            // The balance is shown, in the invoice's own currency; part payments further down use
            // the workspace's currency.
            return invoice.number + QStringLiteral(" (") +
                   Fmt::money(invoice.balance(), invoice.currency(db.settings)) + u')';
        });
    ReminderNotesFile::addGroup(
        groups, recurringDrafts(db), QStringLiteral("recurring invoice"), QStringLiteral(" to check"),
        [](const Invoice& invoice) { return QStringLiteral("invoice:") + upperId(invoice.id); },
        QStringLiteral("invoices"), 2,
        [&db](const Invoice& invoice) {
            return invoice.number + QStringLiteral(" for ") + ReminderNotesFile::clientOrNone(db, invoice);
        });
    ReminderNotesFile::addGroup(
        groups, needingDetails, QStringLiteral("recurring invoice"), QStringLiteral(" needing details"),
        [](const RecurringInvoice& recurring) {
            return QStringLiteral("recurring:") + upperId(recurring.id);
        },
        QStringLiteral("recurring"), 2,
        [](const RecurringInvoice& recurring) {
            // The fallback also passes through Fmt::named in addGroup, like a name the user gave.
            return recurring.name.isEmpty() ? QStringLiteral("An unnamed recurring invoice") : recurring.name;
        });
    ReminderNotesFile::addGroup(
        groups, paymentsDue(db, end), QStringLiteral("part payment"), QStringLiteral(" to invoice"),
        [](const std::pair<Project, ScheduledPayment>& due) {
            return QStringLiteral("project:") + upperId(due.first.id);
        },
        QStringLiteral("projects"), 2,
        [&currency](const std::pair<Project, ScheduledPayment>& due) {
            const QString label = due.second.label.isEmpty() ? QStringLiteral("Payment") : due.second.label;
            return Fmt::named(label) + QStringLiteral(" for ") + Fmt::named(due.first.name) +
                   QStringLiteral(" (") + Fmt::money(due.second.amount, currency) + u')';
        });
    ReminderNotesFile::addGroup(
        groups, quotes, QStringLiteral("quote"), QStringLiteral(" about to expire"),
        [](const Quote& quote) { return QStringLiteral("quote:") + upperId(quote.id); },
        QStringLiteral("quotes"), 2,
        [](const Quote& quote) {
            return quote.number + QStringLiteral(" (until ") +
                   DocumentDate::abbreviatedDate(quote.validUntil) + u')';
        });
    ReminderNotesFile::addGroup(
        groups, ReminderNotesFile::deadlinesBefore(db, weekLimit), QStringLiteral("deadline"),
        QStringLiteral(" this week"),
        [](const ReminderNotesFile::Deadline& deadline) {
            return QStringLiteral("project:") + upperId(deadline.projectId);
        },
        QStringLiteral("dashboard"), 2,
        [](const ReminderNotesFile::Deadline& deadline) { return deadline.name; });

    // This must come before the title is built, since an empty title has no first character to
    // raise.
    if (groups.isEmpty())
        return std::nullopt;
    QStringList phrases;
    QStringList names;
    for (const ReminderNotesFile::Group& group : groups) {
        phrases << group.phrase;
        names << group.names;
    }
    QString title = list(phrases);
    title[0] = title[0].toUpper();
    // A single group keeps its own route, which for one member can be that very item; mixed groups
    // have no common page but the dashboard.
    const QString route = groups.size() == 1 ? groups.first().route : QStringLiteral("dashboard");
    return Note{title, names.join(QStringLiteral(", ")), route};
}

// The caller chooses the drafts, and they aren't filtered again here. One draft is described with
// its client and total and opens directly; several open the invoice list.
std::optional<Reminders::Note> Reminders::draftsNote(const QList<Invoice>& drafts, const Database& db) {
    if (drafts.isEmpty())
        return std::nullopt;
    if (drafts.size() == 1) {
        const Invoice& draft = drafts.first();
        return Note{QStringLiteral("Recurring invoice ready to check"),
                    draft.number + QStringLiteral(" for ") + ReminderNotesFile::clientOrNone(db, draft) +
                        QStringLiteral(" (") + Fmt::money(draft.total(), draft.currency(db.settings)) +
                        QStringLiteral("). Check it, then send it."),
                    QStringLiteral("invoice:") + upperId(draft.id)};
    }
    QStringList numbers;
    // Only the first three numbers are listed, though the title gives the full count: five drafts
    // give "5 recurring invoices ready to check" above three numbers.
    for (qsizetype i = 0; i < drafts.size() && i < 3; ++i)
        numbers << drafts[i].number;
    return Note{QString::number(drafts.size()) + QStringLiteral(" recurring invoices ready to check"),
                numbers.join(QStringLiteral(", ")) + QStringLiteral(". Check them, then send them."),
                QStringLiteral("invoices")};
}
