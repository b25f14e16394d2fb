#pragma once

#include "model/core/TaskItem.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class ProjectTaskRows;
class QMenu;
class QToolButton;
class RowListView;
class Store;
class TaskEditor;
class TaskListModel;
class TaskRowDelegate;

// The Tasks tab: the project's tasks grouped by status, in the task list's order, opened in the
// shared task editor; "New task" adds one to the project.
class ProjectTasksTab : public QWidget {
    Q_OBJECT
public:
    ProjectTasksTab(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    RowListView* list() const { return m_list; }
    ProjectTaskRows* rows() const { return m_rows; }
    TaskRowDelegate* delegate() const { return m_delegate; }
    QToolButton* addButton() const { return m_add; }
    TaskEditor* editor() const;

    void newTask();
    void openTask(const QUuid& taskId);
    // The row's context menu, as it would open.
    QMenu* contextMenu(const TaskItem& task);

private:
    void rowClicked(const QModelIndex& index);
    void showMenu(const QPoint& pos);

    Store& m_store;
    QUuid m_projectId;
    TaskListModel* m_tasks;
    ProjectTaskRows* m_rows;
    RowListView* m_list;
    TaskRowDelegate* m_delegate;
    QToolButton* m_add;
    QPointer<TaskEditor> m_editor;
};
