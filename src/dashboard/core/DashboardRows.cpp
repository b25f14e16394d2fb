/*
 * Turns the dashboard's figures into display-ready rows for its three text cards. Each builder
 * takes entries from the front of its list and keeps their order, so whatever should show first
 * must already lead the figures. Client names and invoice currency are resolved against the
 * database passed in, while `now` decides lateness. roleData fits the callback that
 * CardRowsModel::setRows takes, which is how a view can read the finished rows.
 */
#include "dashboard/core/DashboardRows.h"

#include "dashboard/core/DashboardFigures.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"

namespace {
// Works on its own by-value list, so the figures keep their full length. With count 5, a list of 7
// loses the 2 records from index 5, and one of 5 or fewer is returned whole.
template <class T> RecordList<T> firstOf(RecordList<T> list, qsizetype count) {
    if (list.size() > count)
        list.remove(count, list.size() - count);
    return list;
}
} // namespace

QVariant DashboardRow::roleData(const DashboardRow& row, int role) {
    switch (role) {
    case IdRole:
        return row.id;
    case Qt::DisplayRole:
    // Plain display and screen readers get the lead text, the same as LeadRole.
    case Qt::AccessibleTextRole:
    case LeadRole:
        return row.lead;
    case TextRole:
        return row.text;
    case BadgeRole:
        return row.badge;
    case AmountRole:
        return row.amount;
    case PastRole:
        return row.past;
    // The route has no role, so it can't be read through here.
    default:
        return {};
    }
}

QList<DashboardRow> DashboardRows::deadlines(const DashboardFigures& figures, const QDateTime& now) {
    QList<DashboardRow> out;
    // mid stops at the list's end, so a shorter list needs no check.
    for (const DeadlineEntry& entry : figures.deadlines.mid(0, DashboardFigures::deadlineRows)) {
        DashboardRow row;
        // An entry without a milestone is identified by its project; the route leads to the
        // project either way.
        row.id = entry.milestoneId.value_or(entry.projectId);
        row.route = Route::project(entry.projectId);
        row.lead = Fmt::day(entry.date);
        row.text = entry.label;
        row.past = DayRules::isPastDay(entry.date, now);
        out.append(row);
    }
    return out;
}

QList<DashboardRow> DashboardRows::overdue(const Database& db, const DashboardFigures& figures,
                                           const QDateTime& now) {
    QList<DashboardRow> out;
    for (const Invoice& invoice : firstOf(figures.overdueInvoices, DashboardFigures::overdueRows)) {
        DashboardRow row;
        row.id = invoice.id;
        row.route = Route::invoice(invoice.id);
        row.lead = invoice.number;
        row.text = Lookups::clientName(db, invoice.clientId);
        row.badge = late(invoice.daysOverdue(now));
        row.amount = Fmt::money(invoice.balance(), invoice.currency(db.settings));
        out.append(row);
    }
    return out;
}

QList<DashboardRow> DashboardRows::waiting(const Database& db, const DashboardFigures& figures) {
    QList<DashboardRow> out;
    for (const Project& project : firstOf(figures.waitingProjects, DashboardFigures::waitingRows)) {
        DashboardRow row;
        row.id = project.id;
        row.route = Route::project(project.id);
        row.lead = project.name;
        row.text = Lookups::clientName(db, project.clientId);
        row.badge = items(DashboardFigures::openClientRequirements(project));
        out.append(row);
    }
    return out;
}

QString DashboardRows::seeAll(qint64 count) {
    return QStringLiteral("See all %1").arg(count);
}

QString DashboardRows::late(qint64 days) {
    // Only %1 is replaced; the d after it is literal.
    return QStringLiteral("%1d late").arg(days);
}

QString DashboardRows::items(qint64 count) {
    return Fmt::count(count, QStringLiteral("item"));
}
