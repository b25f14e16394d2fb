/*
 * Builds the menu for one task and wires its actions at once. The handlers hold copies of the task
 * or its id, so they don't depend on the caller's object, but they hold the store by reference, so
 * it has to outlive the menu.
 */
#include "tasks/gui/TaskContextMenu.h"

#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskRules.h"

TaskContextMenu::TaskContextMenu(Store& store, const TaskItem& task,
                                 std::function<void(const TaskItem&)> edit, QWidget* parent)
    : QMenu(parent) {
    m_edit = addAction(QStringLiteral("Edit\u2026"));
    connect(m_edit, &QAction::triggered, this, [task, edit = std::move(edit)] {
        if (edit)
            edit(task);
    });

    m_status = addMenu(QStringLiteral("Status"));
    for (TaskStatus status : allCases<TaskStatus>()) {
        QAction* item = m_status->addAction(TaskRules::statusLabel(status));
        connect(item, &QAction::triggered, this,
                [&store, id = task.id, status] { TaskActions::setStatus(store, id, status); });
    }

    // This check also covers *task.projectId in the handler, which reads the captured copy and so
    // can't find the project gone later.
    if (task.projectId) {
        m_startTimer = addAction(QStringLiteral("Start timer"));
        connect(m_startTimer, &QAction::triggered, this,
                [&store, task] { WorkTimer::start(store, *task.projectId, task.id, task.title); });
    }

    m_delete = addAction(QStringLiteral("Delete"));
    m_delete->setProperty("destructive", true);
    connect(m_delete, &QAction::triggered, this, [&store, id = task.id] { Bin::binTask(store, id); });
}
