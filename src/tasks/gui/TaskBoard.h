#pragma once

#include "model/core/TaskItem.h"

#include <QList>
#include <QScrollArea>
#include <QUuid>

#include <optional>

class BoardColumn;
class Store;
class TaskListModel;

// The board layout of the Tasks screen: the four status columns side by side, scrolling
// sideways. Dragging a card to another column sets its status; within To do it sets the card's
// manual place. Clicking a card asks for the editor.
class TaskBoard : public QScrollArea {
    Q_OBJECT
public:
    TaskBoard(Store& store, TaskListModel* tasks, QWidget* parent = nullptr);

    // The Tasks screen's project filter and search, applied to every column.
    void setFilter(const std::optional<QUuid>& project, const QString& search);

    BoardColumn* column(TaskStatus status) const { return m_columns.at(int(status)); }
    // The To-do column as shown: filtered, in its manual order.
    QList<TaskItem> visibleTodo() const;

    // The column a drag is over, highlighted.
    std::optional<TaskStatus> targeted() const { return m_targeted; }
    void setTargeted(const std::optional<TaskStatus>& status);

Q_SIGNALS:
    void editRequested(const TaskItem& task);

private:
    QList<BoardColumn*> m_columns;
    std::optional<TaskStatus> m_targeted;
};
