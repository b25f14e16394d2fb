/*
 * Turns the workspace into the dashboard's lists, counts and totals, and words its greeting.
 * compute() fills everything by running recompute() with all parts; later, partsChanged() compares
 * two workspaces and its result tells recompute() which parts to redo. Within recompute(), the
 * deadlines are built from the open projects and the overdue invoices from the owed ones, so those
 * lists have to be current first. tiles(), shownTasks() and seeAllText() only read the figures
 * already worked out.
 */
#include "dashboard/core/DashboardFigures.h"

#include "dashboard/core/DashboardRows.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"

#include <algorithm>

namespace {
// Undated tasks sort after every dated one.
bool dueBefore(const TaskItem& a, const TaskItem& b) {
    // Two undated tasks compare as equal, false both ways, so the stable sort leaves them in
    // workspace order.
    if (!a.dueDate || !b.dueDate)
        return a.dueDate.has_value() && !b.dueDate.has_value();
    return *a.dueDate < *b.dueDate;
}

// Only the far end is bounded, and inclusively: dates already past stay in the list. A milestone
// counts by its own date, even when its project has no due date or a later one.
QList<DeadlineEntry> deadlinesOf(const RecordList<Project>& openProjects, const QDateTime& horizon) {
    QList<DeadlineEntry> out;
    for (const Project& project : openProjects)
        if (project.dueDate && *project.dueDate <= horizon)
            out.append({*project.dueDate, Fmt::named(project.name) + QStringLiteral(" due"), project.id,
                        std::nullopt});
    // A second loop rather than part of the first: all project dates must be in the list before
    // any milestone for the stable sort below to keep them ahead on a tie.
    for (const Project& project : openProjects)
        for (const Milestone& milestone : project.milestones)
            if (!milestone.done && milestone.dueDate <= horizon)
                out.append({milestone.dueDate,
                            Fmt::named(project.name) + QStringLiteral(": ") + Fmt::named(milestone.title),
                            project.id, milestone.id});
    // A project's own date comes before milestones of the same instant.
    std::stable_sort(out.begin(), out.end(),
                     [](const DeadlineEntry& a, const DeadlineEntry& b) { return a.date < b.date; });
    return out;
}
} // namespace

qint64 DashboardFigures::openClientRequirements(const Project& project) {
    // The stored flag alone: what the client still owes, whatever became of a task made from it.
    return std::count_if(project.requirements.begin(), project.requirements.end(),
                         [](const Requirement& r) { return r.owner == RequirementOwner::client && !r.done; });
}

QDateTime DashboardFigures::horizon(const QDateTime& now) {
    return DayRules::adding(now, horizonDays);
}

DashboardFigures DashboardFigures::compute(const Database& db, const QDateTime& now) {
    DashboardFigures f;
    f.recompute(db, now, allParts);
    return f;
}

// Parts are bits and can be combined. The order of the blocks matters, as later ones read lists
// that earlier ones fill. With `instant` alone, the open projects and owed invoices are those of
// the previous call, so the object must have been filled from the same workspace before.
void DashboardFigures::recompute(const Database& db, const QDateTime& now, quint32 parts) {
    DashboardFigures& f = *this;
    if (parts & clientsPart) {
        f.unarchivedClients = db.clients;
        f.unarchivedClients.removeIf([](const Client& client) { return client.archived; });
        // Counts start again from 0, since this may run on figures that are already filled.
        f.activeClientCount = 0;
        f.onboardingClientCount = 0;
        for (const Client& client : f.unarchivedClients) {
            f.activeClientCount += client.status == ClientStatus::active ? 1 : 0;
            f.onboardingClientCount += client.status == ClientStatus::onboarding ? 1 : 0;
        }
    }

    if (parts & projectsPart) {
        f.openProjects = db.projects;
        f.openProjects.removeIf([](const Project& project) { return !isOpen(project.status); });
        // Counts requirements, while waitingProjects below counts projects: one project with 2
        // open client requirements and another with none give 2 here and a single project there.
        f.waitingCount = 0;
        for (const Project& project : f.openProjects)
            f.waitingCount += openClientRequirements(project);
        f.waitingProjects = f.openProjects;
        f.waitingProjects.removeIf(
            [](const Project& project) { return openClientRequirements(project) == 0; });
        f.projectsInProgress = f.openProjects;
        f.projectsInProgress.removeIf([](const Project& project) {
            return project.status != ProjectStatus::inProgress && project.status != ProjectStatus::review;
        });
    }
    // The horizon moves with `now`, so dates can come into range without an edit to any project.
    if (parts & (projectsPart | instant))
        f.deadlines = deadlinesOf(f.openProjects, horizon(now));

    if (parts & tasksPart) {
        f.unfinishedTasks = db.tasks;
        f.unfinishedTasks.removeIf([](const TaskItem& task) { return task.status == TaskStatus::done; });
        f.unfinishedTasks.stableSort(dueBefore);
    }

    if (parts & invoicesPart) {
        // The result for an invoice rests on the invoice alone, which is what lets it be kept
        // between calls. Anything that depends on the settings, such as the currency, has to stay
        // out of this function, or a settings change would leave old values behind.
        m_owedBalances.update(db.invoices, [](const Invoice& invoice) {
            return invoice.isOwed() ? std::optional(invoice.balance()) : std::nullopt;
        });
        f.owedInvoices = {};
        QList<CurrencyTotals::Amount> balances;
        for (qsizetype i = 0; i < db.invoices.size(); ++i) {
            // The memo is read by the invoice's position in db.invoices, so it must have been
            // updated from this same list. An empty entry means nothing is owed.
            const std::optional<double>& balance = m_owedBalances.at(i);
            if (!balance)
                continue;
            const auto& invoice = db.invoices[i];
            f.owedInvoices.appendShared(db.invoices, i);
            // The currency is looked up on each run because it is resolved through the settings.
            balances.append({*balance, invoice.currency(db.settings)});
        }
        f.owedTotals = CurrencyTotals(db.settings.currencyCode, balances);
    }
    if (parts & (invoicesPart | instant)) {
        // Starts from the full owed list each time, not from the last overdue one, since an
        // invoice can become overdue merely because time has passed.
        f.overdueInvoices = f.owedInvoices;
        f.overdueInvoices.removeIf([&now](const Invoice& invoice) { return !invoice.isOverdue(now); });
        f.overdueInvoices.stableSort(
            [](const Invoice& a, const Invoice& b) { return a.dueDate < b.dueDate; });
    }
}

// The result never includes `instant`; a caller whose time has moved has to add it. An edit to
// tasks alone gives 4, and identical workspaces give 0.
quint32 DashboardFigures::partsChanged(const Database& before, const Database& after) {
    // Untouched lists share their storage. Owed totals are in the settings' currency.
    quint32 parts = 0;
    if (!before.clients.sharesStorageWith(after.clients))
        parts |= clientsPart;
    if (!before.projects.sharesStorageWith(after.projects))
        parts |= projectsPart;
    if (!before.tasks.sharesStorageWith(after.tasks))
        parts |= tasksPart;
    if (!before.invoices.sharesStorageWith(after.invoices) || !(before.settings == after.settings))
        parts |= invoicesPart;
    return parts;
}

// Wider than partsChanged(): quotes and team are tested too, though no part covers them. A change
// to quotes alone therefore gives true here and 0 there.
bool DashboardFigures::readsChange(const Database& before, const Database& after) {
    // Untouched lists share their storage, so this costs a few comparisons. Quotes name clients
    // that are gone.
    return !before.clients.sharesStorageWith(after.clients) ||
           !before.projects.sharesStorageWith(after.projects) ||
           !before.tasks.sharesStorageWith(after.tasks) ||
           !before.invoices.sharesStorageWith(after.invoices) ||
           !before.quotes.sharesStorageWith(after.quotes) || !before.team.sharesStorageWith(after.team) ||
           !(before.settings == after.settings);
}

// The subtitle is left absent rather than empty when nothing is overdue, because its mere presence
// makes alert() true. With 2 overdue invoices it reads "2 overdue".
QList<DashboardTile> DashboardFigures::tiles() const {
    return {
        {QStringLiteral("Active clients"), QString::number(activeClientCount), {}, {}, SidebarItem::clients},
        {QStringLiteral("Onboarding"), QString::number(onboardingClientCount), {}, {}, SidebarItem::clients},
        {QStringLiteral("Open projects"),
         QString::number(openProjects.size()),
         {},
         {},
         SidebarItem::projects},
        {QStringLiteral("Open tasks"), QString::number(unfinishedTasks.size()), {}, {}, SidebarItem::tasks},
        // The home currency's sum, 0 when nothing owed is in it; other currencies on the extra line.
        {QStringLiteral("Owed to you"), owedTotals.mainText(), owedTotals.othersText(),
         overdueInvoices.isEmpty()
             ? std::nullopt
             : std::optional(QString::number(overdueInvoices.size()) + QStringLiteral(" overdue")),
         SidebarItem::finance},
    };
}

// The list is already sorted by due date, so cutting its tail keeps the most pressing tasks. With
// 11 unfinished tasks, 3 are removed from position 8 on; the cut is made on a copy, and
// unfinishedTasks keeps them all.
RecordList<TaskItem> DashboardFigures::shownTasks() const {
    RecordList<TaskItem> shown = unfinishedTasks;
    if (shown.size() > taskRows)
        shown.remove(taskRows, shown.size() - taskRows);
    return shown;
}

// The number is that of all unfinished tasks, not of those left out. Exactly 8 fit on the card and
// give no link.
std::optional<QString> DashboardFigures::seeAllText() const {
    if (unfinishedTasks.size() <= taskRows)
        return std::nullopt;
    return DashboardRows::seeAll(unfinishedTasks.size());
}

QString DashboardGreeting::salutation(int hour) {
    if (hour < 12)
        return QStringLiteral("Good morning");
    if (hour < 18)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

// The loop returns on its first pass. Empty parts are skipped, so "  Ann Lee" gives "Ann", and a
// name of spaces only falls through to the empty string.
QString DashboardGreeting::firstName(const QString& name) {
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        return word;
    return {};
}

QString DashboardGreeting::text(const Database& db, const QDateTime& now) {
    // The hour is taken after conversion to local time: 11:30 UTC is an afternoon for a user two
    // hours ahead.
    const QString hello = salutation(now.toLocalTime().time().hour());
    const std::optional<TeamMember> me = Lookups::me(db);
    const QString first = me ? firstName(me->name) : QString();
    // Testing the first name rather than the member also covers a member with a blank name, who
    // would otherwise be greeted with a dangling comma.
    return first.isEmpty() ? hello : hello + QStringLiteral(", ") + first;
}
