#pragma once

#include "model/core/TaskItem.h"

#include <QToolButton>
#include <QUuid>

class Store;

// "Tasks": a menu of the project's open tasks, to link the timer to one of them.
class TimerTaskMenu : public QToolButton {
    Q_OBJECT
public:
    TimerTaskMenu(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    QUuid projectId() const { return m_projectId; }
    void setProjectId(const QUuid& projectId) { m_projectId = projectId; }
    // Refills the menu from the workspace (done each time it opens).
    void rebuild();

Q_SIGNALS:
    void picked(const TaskItem& task);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyIcon();

    Store& m_store;
    QUuid m_projectId;
};
