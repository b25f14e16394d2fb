#pragma once

#include "model/core/TaskItem.h"

#include <QMenu>

#include <functional>

class Store;

// The context menu of a task on the Tasks screen and the board: "Edit…", the Status submenu,
// "Start timer" (tasks with a project) and "Delete" (to the bin, without asking).
class TaskContextMenu : public QMenu {
    Q_OBJECT
public:
    // `edit` opens the task in the showing screen's editor.
    TaskContextMenu(Store& store, const TaskItem& task, std::function<void(const TaskItem&)> edit,
                    QWidget* parent = nullptr);

    QAction* editAction() const { return m_edit; }
    QMenu* statusMenu() const { return m_status; }
    QAction* startTimerAction() const { return m_startTimer; } // null without a project
    QAction* deleteAction() const { return m_delete; }

private:
    QAction* m_edit;
    QMenu* m_status;
    QAction* m_startTimer = nullptr;
    QAction* m_delete;
};
