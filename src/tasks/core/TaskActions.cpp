/*
 * Carries out the changes that clicks and drops make to a task. Drops pass from the dragged text
 * through droppedId() to place() or setStatus(), and both end in the Database form of setStatus(),
 * which keeps status and completion date in step. The Store forms wrap that in one update().
 */
#include "tasks/core/TaskActions.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/BoardOrder.h"

namespace TaskActions {

bool setStatus(Database& db, const QUuid& id, TaskStatus status) {
    TaskItem* task = db.tasks.editById(id);
    if (!task)
        return false;
    task->status = status;
    if (status == TaskStatus::done)
        task->completedAt = Clock::now();
    else
        task->completedAt.reset();
    return true;
}

void setStatus(Store& store, const QUuid& id, TaskStatus status) {
    store.update([&](Database& db) { return setStatus(db, id, status); });
}

void toggleDone(Store& store, const QUuid& id) {
    const TaskItem* task = store.db().tasks.byId(id);
    if (!task)
        return;
    setStatus(store, id, task->status == TaskStatus::done ? TaskStatus::todo : TaskStatus::done);
}

void place(Store& store, const QUuid& id, const std::optional<QUuid>& before,
           const QList<TaskItem>& visibleTodo) {
    // Checked before anything is calculated, so an unknown id starts no update.
    if (!store.db().tasks.containsId(id))
        return;
    const QHash<QUuid, double> values = BoardOrder::positions(visibleTodo, id, before);
    store.update([&](Database& db) {
        // The values can cover other cards of the column too; those no longer stored are skipped.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (TaskItem* task = db.tasks.editById(it.key()))
                task->sortOrder = it.value();
        // Set inside the same update as the order, so one undo takes back both.
        return setStatus(db, id, TaskStatus::todo);
    });
}

QString dragText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> droppedId(const QString& text) {
    // Only the plain 36-character form, as a dragged card writes it.
    if (text.size() != 36)
        return std::nullopt;
    // fromString() gives the null id for malformed text, so the all-zero id is refused along with
    // it.
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

bool dropOnColumn(Store& store, const QString& text, TaskStatus column, const QList<TaskItem>& visibleTodo) {
    const auto id = droppedId(text);
    if (!id || !store.db().tasks.containsId(*id))
        return false;
    // A card already in To do moves to the end here as well.
    if (column == TaskStatus::todo)
        place(store, *id, std::nullopt, visibleTodo);
    else
        setStatus(store, *id, column);
    return true;
}

bool dropOnCard(Store& store, const QString& text, const QUuid& cardId, const QList<TaskItem>& visibleTodo) {
    const auto id = droppedId(text);
    // A card dropped on itself has to stop here: positions() would not find it among the others
    // and would send it to the end.
    if (!id || *id == cardId || !store.db().tasks.containsId(*id))
        return false;
    place(store, *id, cardId, visibleTodo);
    return true;
}

} // namespace TaskActions
