#include "tasks/core/TaskListProxy.h"

#include "model/core/Clock.h"
#include "tasks/core/TaskListModel.h"

TaskListProxy::TaskListProxy(QObject* parent)
    : QSortFilterProxyModel(parent), m_now(Clock::now()), m_grouping(m_now) {
    setDynamicSortFilter(true);
}

void TaskListProxy::setSourceModel(QAbstractItemModel* model) {
    m_tasks = qobject_cast<TaskListModel*>(model);
    Q_ASSERT(m_tasks);
    QSortFilterProxyModel::setSourceModel(model);
    updateSorting();
}

void TaskListProxy::updateSorting() {
    // In screen order, the model already lists open tasks by date group (the groups follow the
    // due date) and done ones after them; only the board's manual order needs sorting.
    const bool modelOrderServes =
        m_tasks && m_tasks->order() == TaskListModel::Order::screen && !m_boardOrder;
    const int column = modelOrderServes ? -1 : 0;
    if (column != sortColumn())
        sort(column);
}

TaskRules::DateGroup TaskListProxy::groupAt(int sourceRow) const {
    const TaskListModel::RowKey& key = m_tasks->keyAt(sourceRow);
    return m_grouping.of(key.status, key.order.due);
}

void TaskListProxy::setProjectFilter(const std::optional<QUuid>& project) {
    if (project == m_project)
        return;
    m_project = project;
    refilter();
}

void TaskListProxy::setSearch(const QString& search) {
    if (search == m_search)
        return;
    m_search = search;
    refilter();
}

void TaskListProxy::setStatus(const std::optional<TaskStatus>& status) {
    if (status == m_status)
        return;
    m_status = status;
    invalidateFilter();
    updateSorting();
}

void TaskListProxy::setShowDone(bool show) {
    if (show == m_showDone)
        return;
    m_showDone = show;
    refilter();
    updateSorting();
}

void TaskListProxy::setGrouped(bool grouped) {
    if (grouped == m_grouped)
        return;
    m_grouped = grouped;
    invalidate();
    updateSorting();
}

void TaskListProxy::setBoardOrder(bool boardOrder) {
    if (boardOrder == m_boardOrder)
        return;
    m_boardOrder = boardOrder;
    invalidate();
    updateSorting();
}

void TaskListProxy::refilter() {
    // Rows told as they come and go, a run at a time; past 32 runs (a search keeping scattered
    // rows) as a reset, since each run told costs the proxy and its view a pass over every row.
    constexpr int manyRuns = 32;
    int runs = 0;
    if (m_tasks) {
        bool inRun = false;
        for (int row = 0, rows = m_tasks->rowCount(); row < rows && runs <= manyRuns; ++row) {
            const bool shown = mapFromSource(m_tasks->index(row, 0)).isValid();
            const bool flips = shown != filterAcceptsRow(row, QModelIndex());
            runs += flips && !inRun;
            inRun = flips;
        }
    }
    if (runs > manyRuns) {
        beginResetModel();
        endResetModel();
    } else {
        invalidateFilter();
    }
}

void TaskListProxy::setNow(const QDateTime& now) {
    // Regrouping re-sorts every row: done when the day turns or a minute has passed, not on
    // every change of the workspace.
    const bool stale =
        now.toLocalTime().date() != m_now.toLocalTime().date() || qAbs(m_now.secsTo(now)) >= 60;
    if (!stale)
        return;
    m_now = now;
    m_grouping = TaskRules::DateGrouping(now);
    if (m_grouped)
        invalidate();
}

const TaskItem& TaskListProxy::sourceTask(int sourceRow) const {
    return m_tasks->record(sourceRow);
}

const TaskItem& TaskListProxy::task(int row) const {
    return sourceTask(mapToSource(index(row, 0)).row());
}

QList<TaskItem> TaskListProxy::tasks() const {
    QList<TaskItem> out;
    out.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        out.append(task(row));
    return out;
}

TaskRules::DateGroup TaskListProxy::group(int row) const {
    return groupAt(mapToSource(index(row, 0)).row());
}

int TaskListProxy::openCount() const {
    int open = 0;
    for (int row = 0; row < rowCount(); ++row)
        open += task(row).status != TaskStatus::done;
    return open;
}

bool TaskListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const TaskStatus status = m_tasks->keyAt(sourceRow).status;
    if (m_status ? status != *m_status : (!m_showDone && status == TaskStatus::done))
        return false;
    if (!m_project && m_search.isEmpty())
        return true;
    const TaskItem& task = sourceTask(sourceRow);
    return (!m_project || task.projectId == m_project) && TaskRules::matches(task, m_search);
}

bool TaskListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The due date (none last), then the higher priority, then stored order; grouped, the date
    // group first; in board order, the manual order first.
    const TaskListModel::RowKey& a = m_tasks->keyAt(left.row());
    const TaskListModel::RowKey& b = m_tasks->keyAt(right.row());
    if (m_boardOrder && a.sortOrder != b.sortOrder) {
        if (!a.sortOrder || !b.sortOrder)
            return a.sortOrder.has_value();
        return *a.sortOrder < *b.sortOrder;
    }
    if (m_grouped) {
        const TaskRules::DateGroup ga = m_grouping.of(a.status, a.order.due);
        const TaskRules::DateGroup gb = m_grouping.of(b.status, b.order.due);
        if (ga != gb)
            return ga < gb;
    }
    if (TaskRules::sortsBefore(a.order, b.order))
        return true;
    if (TaskRules::sortsBefore(b.order, a.order))
        return false;
    return left.row() < right.row();
}

QVariant TaskListProxy::data(const QModelIndex& index, int role) const {
    if (role < GroupRole || role > GroupHeaderRole || !index.isValid())
        return QSortFilterProxyModel::data(index, role);
    const int row = index.row();
    const TaskRules::DateGroup mine = group(row);
    switch (role) {
    case GroupRole:
        return int(mine);
    case GroupStartRole:
        return m_grouped && (row == 0 || group(row - 1) != mine);
    default: {
        int count = 0;
        for (int r = row; r >= 0 && group(r) == mine; --r)
            ++count;
        for (int r = row + 1; r < rowCount() && group(r) == mine; ++r)
            ++count;
        return TaskRules::groupHeader(mine, count);
    }
    }
}
