/*
 * Feeds the Time tab's table from one project's time entries and supplies the texts shown around
 * it. The model keeps a sorted copy of the entries, while task titles, invoice numbers and totals
 * are looked up in the store whenever they are asked for. A store change therefore either replaces
 * the copy or, when only the looked-up records changed, just asks the view to repaint. Both paths
 * end in refreshed(), the cue to read the totals again.
 */
#include "projects/core/ProjectTimeModel.h"

#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/core/StatusColors.h"

#include <QColor>

#include <algorithm>

ProjectTimeModel::ProjectTimeModel(Store& store, const QUuid& projectId, QObject* parent)
    : RecordListModel<TimeEntry, QAbstractTableModel>(parent), m_store(store), m_projectId(projectId) {
    connect(&store, &Store::changed, this, &ProjectTimeModel::storeChanged);
    // This first refreshed() goes out before anyone can connect to it, so the owner has to read
    // the totals itself once after construction.
    refresh();
}

void ProjectTimeModel::storeChanged() {
    const StoreChange& change = m_store.lastChange();
    if (change.touchesRecord(m_projectId)) {
        refresh();
        return;
    }
    // Task titles and invoice numbers are shown, and done tasks feed the estimates box.
    if (!change.touches(StoreChange::tasks | StoreChange::invoices))
        return;
    // With no rows there is no valid index to report, so the repaint is skipped. refreshed() still
    // goes out, because the estimates box depends on tasks and not on the rows here.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, task), index(rowCount() - 1, billing));
    Q_EMIT refreshed();
}

void ProjectTimeModel::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    // A project that is gone gives an empty list, which clears the table. The sort below works on
    // this copy and leaves the project's own order alone.
    QList<TimeEntry> entries = project ? project->timeEntries : QList<TimeEntry>();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TimeEntry& a, const TimeEntry& b) { return a.date > b.date; });
    setRecords(RecordList<TimeEntry>(entries), [](const TimeEntry& entry) { return entry.id; });
    Q_EMIT refreshed();
}

int ProjectTimeModel::columnCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : columnCount_;
}

int ProjectTimeModel::width(Column column) {
    switch (column) {
    case date:
    case billing:
        return 100;
    case hours:
        return 70;
    case edit:
        return 28;
    default:
        return 0;
    }
}

QVariant ProjectTimeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles stand in the order of Column and must be changed with it. The edit column's title
    // is empty, and value() also gives an empty string for a section out of range.
    static const QStringList titles{QStringLiteral("Date"), QStringLiteral("Task"),    QStringLiteral("Note"),
                                    QStringLiteral("Hours"), QStringLiteral("Billing"), QString()};
    return titles.value(section);
}

QVariant ProjectTimeModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TimeEntry& entry = record(index.row());
    if (role == IdRole)
        return entry.id;
    if (role == Qt::ForegroundRole && index.column() == billing) {
        // Being on an invoice outranks the billable flag, here and in the billing text below, so
        // the orange colour appears exactly on the entries that read "Unbilled".
        if (!entry.invoiceId && entry.billable)
            return StatusColors::current(StatusColor::orange); // still to bill
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case date:
        return Fmt::day(entry.date);
    case task: {
        // An entry with no task and one whose task can't be found both show a dash.
        const TaskItem* item = entry.taskId ? m_store.db().tasks.byId(*entry.taskId) : nullptr;
        return item ? item->title : QStringLiteral("\u2014");
    }
    case note:
        return entry.note;
    case hours:
        return Fmt::hours(entry.hours);
    case billing:
        if (entry.invoiceId) {
            const Invoice* invoice = m_store.db().invoices.byId(*entry.invoiceId);
            // The entry still counts as invoiced when its invoice can't be found; only the number
            // is lost.
            return invoice ? invoice->number : QStringLiteral("Invoiced");
        }
        return entry.billable ? QStringLiteral("Unbilled") : QStringLiteral("Non-billable");
    default:
        return {};
    }
}

double ProjectTimeModel::unbilledHours() const {
    const Project* project = m_store.db().projects.byId(m_projectId);
    return project ? project->unbilledHours() : 0;
}

QString ProjectTimeModel::totals() const {
    // Adds up the project's own entries rather than the model's rows, so both figures are read
    // from the store at the same time.
    double logged = 0;
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (project)
        for (const TimeEntry& entry : project->timeEntries)
            logged += entry.hours;
    return QStringLiteral("Logged ") + Fmt::hours(logged) + QStringLiteral(" \u00B7 unbilled ") +
           Fmt::hours(unbilledHours());
}

QString ProjectTimeModel::estimatesHeadline(const QList<TaskItem>& tasks) {
    // Only a count of exactly 1 takes "has"; 0 and 2 take "have".
    return Fmt::count(tasks.size(), QStringLiteral("completed task")) +
           (tasks.size() == 1 ? QStringLiteral(" has") : QStringLiteral(" have")) +
           QStringLiteral(" an estimate but no time logged");
}

QString ProjectTimeModel::logAllText(const QList<TaskItem>& tasks) {
    // Hours are added up before they are formatted, so two estimates of 1.5 read as one 3h 00m.
    double hours = 0;
    for (const TaskItem& task : tasks)
        hours += task.estimateHours;
    return QStringLiteral("Log all estimates as time (") + Fmt::hours(hours) + QLatin1Char(')');
}
