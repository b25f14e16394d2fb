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
    sort(0);
}

void TaskListProxy::setProjectFilter(const std::optional<QUuid>& project) {
    if (project == m_project)
        return;
    m_project = project;
    invalidateFilter();
}

void TaskListProxy::setSearch(const QString& search) {
    if (search == m_search)
        return;
    m_search = search;
    invalidateFilter();
}

void TaskListProxy::setStatus(const std::optional<TaskStatus>& status) {
    if (status == m_status)
        return;
    m_status = status;
    invalidateFilter();
}

void TaskListProxy::setShowDone(bool show) {
    if (show == m_showDone)
        return;
    m_showDone = show;
    invalidateFilter();
}

void TaskListProxy::setGrouped(bool grouped) {
    if (grouped == m_grouped)
        return;
    m_grouped = grouped;
    invalidate();
}

void TaskListProxy::setBoardOrder(bool boardOrder) {
    if (boardOrder == m_boardOrder)
        return;
    m_boardOrder = boardOrder;
    invalidate();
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
    return m_grouping.of(task(row));
}

int TaskListProxy::openCount() const {
    int open = 0;
    for (int row = 0; row < rowCount(); ++row)
        open += task(row).status != TaskStatus::done;
    return open;
}

bool TaskListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const TaskItem& task = sourceTask(sourceRow);
    if (m_project && task.projectId != m_project)
        return false;
    if (m_status ? task.status != *m_status : (!m_showDone && task.status == TaskStatus::done))
        return false;
    return TaskRules::matches(task, m_search);
}

bool TaskListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const TaskItem& a = sourceTask(left.row());
    const TaskItem& b = sourceTask(right.row());
    if (m_boardOrder && a.sortOrder != b.sortOrder) {
        if (!a.sortOrder || !b.sortOrder)
            return a.sortOrder.has_value();
        return *a.sortOrder < *b.sortOrder;
    }
    if (m_grouped) {
        const auto ga = m_grouping.of(a);
        const auto gb = m_grouping.of(b);
        if (ga != gb)
            return ga < gb;
    }
    if (TaskRules::sortsBefore(a, b))
        return true;
    if (TaskRules::sortsBefore(b, a))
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
