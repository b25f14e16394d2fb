#pragma once

#include "model/core/Client.h"
#include "model/core/Project.h"
#include "model/core/RecordListModel.h"
#include "model/core/TaskItem.h"
#include "tasks/core/TaskRules.h"

#include <QUuid>

#include <optional>
#include <vector>

struct Database;
class Store;

// The workspace's tasks as a list, in stored order or the Tasks screen's order (open tasks, then
// done ones, each by due date, no date last, then the higher priority, then stored order): all of
// them, or one project's. It follows
// the store: rows that come, go or change are told as such. A change of projects or clients only
// changes texts that name them: that is told by namesChanged(), for views to repaint, as telling
// every row changed would make each sorted proxy re-map thousands of rows.
class TaskListModel : public RecordListModel<TaskItem> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,       // TaskRules::titleText (also the display role)
        SubtitleRole,    // TaskRules::subtitle, the project named when showProject()
        ProjectLineRole, // TaskRules::projectLine
        StatusRole,      // TaskStatus as int
        PriorityRole,    // Priority as int
        DueTextRole,     // TaskRules::dueText
        DueLateRole,     // TaskRules::dueLate
        DoneRole,        // status is done
    };

    enum class Order { stored, screen };

    // `project`: only that project's tasks; none: every task.
    explicit TaskListModel(Store& store, const std::optional<QUuid>& project = std::nullopt,
                           QObject* parent = nullptr, Order order = Order::stored);

    Order order() const { return m_order; }

    std::optional<QUuid> project() const { return m_project; }
    void setProject(const std::optional<QUuid>& project);
    bool showProject() const { return m_showProject; }
    void setShowProject(bool show);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A role of a task's row, for other lists that show tasks with the task row.
    static QVariant roleData(const Database& db, const TaskItem& task, int role, bool showProject);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A dragged task carries its id as plain text.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // The row of a task; -1 when it isn't listed.
    int rowOf(const QUuid& id) const;

    // What the lists' filters and order read of a row, worked out once per row for every proxy
    // on this model: reading 36,000 records afresh in each board column took several frames.
    struct RowKey {
        std::optional<double> sortOrder;
        TaskRules::OrderKey order;
        TaskStatus status;
    };
    const RowKey& keyAt(int row) const;

    // Follows the last change of the store; connected to Store::changed unless a screen that
    // waits while out of sight calls it instead.
    void storeChanged();

Q_SIGNALS:
    // Project or client names shown in the rows may have changed; the rows themselves did not.
    void namesChanged();

private:
    void refresh();

    Store& m_store;
    std::optional<QUuid> m_project;
    Order m_order = Order::stored;
    // The rows of every task follow the order kept here; one project's tasks, the other.
    TaskRules::ScreenOrder m_screenOrder{true};
    TaskRules::ScreenOrder m_projectOrder{true};
    bool m_rowsInScreenOrder = false;
    bool m_showProject = true;
    RecordList<TaskItem> m_tasks;
    RecordList<Project> m_projects;
    RecordList<Client> m_clients;
    mutable std::vector<std::optional<RowKey>> m_keys; // by row, filled on first use
};
