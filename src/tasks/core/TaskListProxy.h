#pragma once

#include "model/core/TaskItem.h"
#include "tasks/core/TaskRules.h"

#include <QDateTime>
#include <QSortFilterProxyModel>
#include <QUuid>

#include <optional>

class TaskListModel;

// The tasks of a TaskListModel as a screen lists them: narrowed by project, search text and
// status, in the Tasks screen's order (due date, no date last, then the higher priority, then
// stored order). Grouped, the date groups come first and a row says whether it opens its group;
// in board order, the manual To-do order comes first.
class TaskListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Role {
        GroupRole = Qt::UserRole + 100, // TaskRules::DateGroup as int
        GroupStartRole,                 // grouped: the first row of its group
        GroupHeaderRole,                // TaskRules::groupHeader of the row's group
    };

    explicit TaskListProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    std::optional<QUuid> projectFilter() const { return m_project; }
    void setProjectFilter(const std::optional<QUuid>& project);
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    // Only tasks of this status (a board column); none: every status.
    void setStatus(const std::optional<TaskStatus>& status);
    // Whether done tasks are listed (with no status set).
    bool showDone() const { return m_showDone; }
    void setShowDone(bool show);
    void setGrouped(bool grouped);
    void setBoardOrder(bool boardOrder);
    // The moment date groups are worked out from; taken again when the workspace changes.
    void setNow(const QDateTime& now);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The task of a row, and the rows' tasks in order.
    const TaskItem& task(int row) const;
    QList<TaskItem> tasks() const;
    TaskRules::DateGroup group(int row) const;
    // The number of rows of open tasks (not done).
    int openCount() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Sorts only where the model's own order isn't the one shown.
    void updateSorting();
    // The filter applied anew, its rows reported as they come and go or, scattered, as a reset.
    void refilter();
    TaskRules::DateGroup groupAt(int sourceRow) const;
    const TaskItem& sourceTask(int sourceRow) const;

    TaskListModel* m_tasks = nullptr;
    std::optional<QUuid> m_project;
    QString m_search;
    std::optional<TaskStatus> m_status;
    bool m_showDone = true;
    bool m_grouped = false;
    bool m_boardOrder = false;
    QDateTime m_now;
    TaskRules::DateGrouping m_grouping;
};
