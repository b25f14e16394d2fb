/*
 * Keeps a list of task rows in step with the store and answers views and proxies about them. A
 * store change arrives in storeChanged(), which compares shared storage to choose between
 * refresh() and a mere namesChanged(). refresh() either moves the few edited rows or sets the
 * whole list anew, and the row signals this sends keep m_keys aligned with the rows. keyAt() then
 * fills those keys as proxies ask for them.
 */
#include "tasks/core/TaskListModel.h"

#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskRules.h"

#include <QMimeData>

TaskListModel::TaskListModel(Store& store, const std::optional<QUuid>& project, QObject* parent, Order order)
    : RecordListModel<TaskItem>(parent), m_store(store), m_project(project), m_order(order) {
    // Connected before any proxy, so the keys follow the rows before a proxy reads them.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // New rows start with an empty key, and the keys behind them shift along with their rows.
        m_keys.insert(m_keys.begin() + first, size_t(last - first + 1), std::nullopt);
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
    });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // The range in the signal includes its last row, while std::fill stops before its
                // end, hence the + 1.
                std::fill(m_keys.begin() + from.row(), m_keys.begin() + to.row() + 1, std::nullopt);
            });
    connect(this, &QAbstractItemModel::modelReset, this,
            [this] { m_keys.assign(size_t(rowCount()), std::nullopt); });
    connect(&store, &Store::changed, this, &TaskListModel::storeChanged);
    // Runs after the connections, so the signals of this first fill already size m_keys.
    refresh();
}

void TaskListModel::setProject(const std::optional<QUuid>& project) {
    if (project == m_project)
        return;
    m_project = project;
    refresh();
}

void TaskListModel::setShowProject(bool show) {
    if (show == m_showProject)
        return;
    m_showProject = show;
    Q_EMIT namesChanged();
}

void TaskListModel::storeChanged() {
    const Database& db = m_store.db();
    // Workspace lists share their storage until written, so untouched lists cost a comparison.
    const bool tasks = !db.tasks.sharesStorageWith(m_tasks);
    const bool names = !db.projects.sharesStorageWith(m_projects) || !db.clients.sharesStorageWith(m_clients);
    if (tasks)
        refresh();
    else if (names)
        Q_EMIT namesChanged();
    // Kept for the next comparison. The task list is not copied here because refresh() does that
    // itself, also when setProject() calls it.
    m_projects = db.projects;
    m_clients = db.clients;
}

void TaskListModel::refresh() {
    const Database& db = m_store.db();
    m_tasks = db.tasks;
    if (m_order == Order::screen && !m_project) {
        // A few tasks edited (a tick, a rename): those rows alone move, and no other row is read.
        const auto moved = [&](qsizetype from, qsizetype to, qsizetype at) {
            // An equal row number is not enough: only when the same task still stands there is it
            // a change in place. Otherwise the row is taken out first, so `to` counts the rows
            // without it.
            if (from == to && record(int(from)).id == db.tasks.at(at).id) {
                replaceRow(int(from), db.tasks, at);
            } else {
                takeRow(int(from));
                putRow(int(to), db.tasks, at);
            }
        };
        // follow() is tried only while the rows came from m_screenOrder. After one project's tasks
        // were shown, its moves would hit the wrong rows, so the list is set anew.
        if (m_rowsInScreenOrder && m_screenOrder.follow(db.tasks, moved))
            return;
        // Done tasks after the open ones, each part in screen order: that is the grouped list's
        // order, so its proxy only filters, and "Show done" adds or takes one run of rows at the end.
        setRecords(m_screenOrder.apply(db.tasks), [](const TaskItem& task) { return task.id; });
        m_rowsInScreenOrder = true;
        return;
    }
    m_rowsInScreenOrder = false;
    // With no project this stays the whole list in stored order; otherwise it is refilled with
    // that project's tasks, still in stored order.
    RecordList<TaskItem> mine = db.tasks;
    if (m_project) {
        mine.clear();
        for (qsizetype i = 0; i < db.tasks.size(); ++i)
            if (db.tasks.at(i).projectId == m_project)
                mine.appendShared(db.tasks, i);
    }
    // Screen order gets this far only when a project is set.
    if (m_order == Order::screen)
        mine = m_projectOrder.apply(mine);
    setRecords(mine, [](const TaskItem& task) { return task.id; });
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    // Turns down invalid indexes, those with a parent and those of another model, such as a
    // proxy's index passed without mapping.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Names are looked up in the current database on every call and not kept in the row, which is
    // why a repaint after namesChanged() is enough.
    return roleData(m_store.db(), record(index.row()), role, m_showProject);
}

QVariant TaskListModel::roleData(const Database& db, const TaskItem& task, int role, bool showProject) {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole:
        return TaskRules::titleText(task);
    case IdRole:
        return task.id;
    case SubtitleRole:
        return TaskRules::subtitle(db, task, showProject);
    case ProjectLineRole:
        return TaskRules::projectLine(db, task);
    case StatusRole:
        return int(task.status);
    case PriorityRole:
        return int(task.priority);
    case DueTextRole:
        return TaskRules::dueText(task);
    case DueLateRole:
        return TaskRules::dueLate(task);
    case DoneRole:
        return task.status == TaskStatus::done;
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = RecordListModel<TaskItem>::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList TaskListModel::mimeTypes() const {
    // Replaces Qt's own item format with the one that setText() fills in mimeData().
    return {QStringLiteral("text/plain")};
}

QMimeData* TaskListModel::mimeData(const QModelIndexList& indexes) const {
    // With no data, Qt's views start no drag.
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index is carried, so a drag moves one task even when several are selected.
    // The caller owns the returned object.
    data->setText(TaskActions::dragText(indexes.first().data(IdRole).toUuid()));
    return data;
}

const TaskListModel::RowKey& TaskListModel::keyAt(int row) const {
    // The row must be in range. Filling a key doesn't resize m_keys, so a comparison can hold the
    // references of two rows at once; they end when rows come or go.
    std::optional<RowKey>& key = m_keys[size_t(row)];
    if (!key) {
        const TaskItem& task = record(row);
        key = RowKey{task.sortOrder, TaskRules::orderKey(task), task.status};
    }
    return *key;
}

int TaskListModel::rowOf(const QUuid& id) const {
    return int(records().indexOfId(id));
}
