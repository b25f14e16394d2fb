#pragma once

#include "model/core/TaskItem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// What the task row, its menu and the board do to a stored task, found by id. Each Store form is
// one change (one undo step); nothing happens when the task is gone.
namespace TaskActions {

// Sets the status; Done takes the completion date now (again, when it was already done), any
// other status clears it. The board's manual order is kept.
bool setStatus(Database& db, const QUuid& id, TaskStatus status);
void setStatus(Store& store, const QUuid& id, TaskStatus status);

// The row's done mark: a done task goes back to To do, any other becomes Done.
void toggleDone(Store& store, const QUuid& id);

// Puts the task into the To-do column in front of `before` (at the end without it), among the
// column as shown: writes the new manual order and makes it To do.
void place(Store& store, const QUuid& id, const std::optional<QUuid>& before,
           const QList<TaskItem>& visibleTodo);

// The text a dragged card carries: its id in the standard 36-character form, upper-case.
QString dragText(const QUuid& id);
// The task id of a dropped text; nothing for any text that is not a UUID in that form.
std::optional<QUuid> droppedId(const QString& text);

// A drop on a column's background: To do places the card at the end of the column, another
// column sets the status. False when the text names no task.
bool dropOnColumn(Store& store, const QString& text, TaskStatus column, const QList<TaskItem>& visibleTodo);
// A drop on a To-do card: the dropped card goes in front of it. A card dropped on itself: nothing.
bool dropOnCard(Store& store, const QString& text, const QUuid& cardId, const QList<TaskItem>& visibleTodo);

} // namespace TaskActions
