#pragma once

#include "nav/gui/NewItemTarget.h"
#include "model/core/TaskItem.h"
#include "tasks/core/TaskLayout.h"
#include "tasks/gui/TaskEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class AddButton;
class ProjectPicker;
class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class RowListView;
class Store;
class TaskBoard;
class TaskListModel;
class TaskListProxy;
class TaskRowDelegate;

// The Tasks screen: every task of the workspace, narrowed by project and search, as a list
// grouped by due date or as the status board ("tasksLayout"). New tasks and clicked ones open in
// the task editor.
class TasksView : public QWidget, public NewItemTarget {
    Q_OBJECT
public:
    explicit TasksView(Store& store, QWidget* parent = nullptr);

    TaskLayout layout() const { return m_layout; }
    void setLayout(TaskLayout layout);
    void setProjectFilter(const std::optional<QUuid>& project);
    void setSearch(const QString& search);
    void setShowDone(bool show);

    // A new task of the filtered project (none under "All projects"), in the editor; nothing is
    // stored before the editor saves it.
    void newTask();
    void edit(const TaskItem& task);
    void runNewItem(NewKind kind) override;

    // The parts a user sees, for tests.
    AddButton* addButton() const { return m_add; }
    QLineEdit* searchField() const { return m_search; }
    QList<QAbstractButton*> layoutSegments() const;
    ProjectPicker* projectPicker() const { return m_project; }
    QToolButton* showDoneToggle() const { return m_showDone; }
    RowListView* list() const { return m_list; }
    TaskListProxy* listProxy() const { return m_listProxy; }
    TaskRowDelegate* rowDelegate() const { return m_delegate; }
    // The board, made when first asked for or shown: sorting every task into its columns is
    // work the list layout never needs.
    TaskBoard* board();
    TaskEditor* editor() const { return m_editor; }
    // The list's empty state while it is shown.
    QWidget* emptyState() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    void applyFilter();
    void refreshEmptyState();
    void rowClicked(const QModelIndex& index);
    void showMenu(const QPoint& pos);
    void applyIcons();

    Store& m_store;
    TaskLayout m_layout;
    TaskListModel* m_tasks;
    AddButton* m_add = nullptr;
    QLineEdit* m_search = nullptr;
    QButtonGroup* m_segments = nullptr;
    ProjectPicker* m_project = nullptr;
    QToolButton* m_showDone = nullptr;
    QStackedWidget* m_pages = nullptr;
    RowListView* m_list = nullptr;
    TaskListProxy* m_listProxy = nullptr;
    TaskRowDelegate* m_delegate = nullptr;
    TaskBoard* m_board = nullptr;
    QPointer<TaskEditor> m_editor;
    enum class Empty { none, allClear, noMatch } m_empty = Empty::none;
};
