/*
 * Shows one project's tasks through a chain of two models: TaskListModel reads the store,
 * ProjectTaskRows sits on top of it, and the list shows the latter. A click on a row, the context
 * menu and the "New task" button all lead to a TaskEditor, and m_editor allows one at a time. The
 * editor deletes itself on closing, which frees the tab to open the next.
 */
#include "projects/gui/ProjectTasksTab.h"

#include "projects/core/ProjectTaskRows.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/gui/TaskContextMenu.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Divider.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

ProjectTasksTab::ProjectTasksTab(Store& store, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tasks = new TaskListModel(store, projectId, this);
    m_tasks->setShowProject(false);
    m_rows = new ProjectTaskRows(this);
    m_rows->setSourceModel(m_tasks);
    m_list = new RowListView(this);
    // Rows that open a status group carry its header, so rows differ in height.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 0, 0, 12));
    m_delegate = new TaskRowDelegate(m_list);
    m_delegate->setTrailingInset(16);
    m_list->setItemDelegate(m_delegate);
    // The list's indexes belong to m_rows, not m_tasks, so a row number from the list may only be
    // used with m_rows.
    m_list->setModel(m_rows);
    m_list->setEmptyState(new EmptyHint(QStringLiteral("No tasks on this project yet.")));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListView::clicked, this, &ProjectTasksTab::rowClicked);
    // Changed names need only a repaint here, not a reset of the rows, so selection and scroll
    // position stay.
    connect(m_tasks, &TaskListModel::namesChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(m_list, &QWidget::customContextMenuRequested, this, &ProjectTasksTab::showMenu);
    // The delegate's trigger toggles the task in the store by id; the tab changes no row itself.
    connect(m_delegate, &RowDelegate::triggered, this, [this](const QModelIndex& index, int) {
        TaskActions::toggleDone(m_store, index.data(TaskListModel::IdRole).toUuid());
    });
    column->addWidget(m_list, 1);
    column->addWidget(new Divider(this));

    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 10, 16, 10);
    line->addStretch(1);
    m_add = new QToolButton(bar);
    m_add->setText(QStringLiteral("New task"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(m_add);
    Ui::handCursor(m_add);
    connect(m_add, &QToolButton::clicked, this, &ProjectTasksTab::newTask);
    line->addWidget(m_add);
    column->addWidget(bar);
}

TaskEditor* ProjectTasksTab::editor() const {
    return m_editor;
}

void ProjectTasksTab::newTask() {
    // An open editor is left as it is, with whatever has been typed in it.
    if (m_editor)
        return;
    m_editor = TaskEditor::openNew(m_store, m_projectId, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
}

void ProjectTasksTab::openTask(const QUuid& taskId) {
    if (m_editor)
        return;
    m_editor = TaskEditor::openTask(m_store, taskId, this);
    // openTask() can return null, in which case no editor is open and the next click tries again.
    if (m_editor)
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
}

// The clicked signal carries only the index, so the position within the row is taken from the
// cursor and mapped to the viewport.
void ProjectTasksTab::rowClicked(const QModelIndex& index) {
    // A click on a group's header opens nothing.
    if (TaskRowDelegate::onHeader(m_list, index, m_list->viewport()->mapFromGlobal(QCursor::pos())))
        return;
    openTask(index.data(TaskListModel::IdRole).toUuid());
}

QMenu* ProjectTasksTab::contextMenu(const TaskItem& task) {
    auto* menu =
        new TaskContextMenu(m_store, task, [this](const TaskItem& chosen) { openTask(chosen.id); }, this);
    // popup() returns at once, so no caller is left to delete the menu; it goes when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void ProjectTasksTab::showMenu(const QPoint& pos) {
    const QModelIndex index = m_list->indexAt(pos);
    // The requested position is in viewport coordinates for a scroll area, which suits indexAt()
    // as it is but has to be mapped through the viewport for the popup. Empty space below the rows
    // gets no menu.
    if (index.isValid())
        contextMenu(m_rows->task(index.row()))->popup(m_list->viewport()->mapToGlobal(pos));
}
