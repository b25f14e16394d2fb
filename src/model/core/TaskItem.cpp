/*
 * Starts new tasks with a random id and the current time, leaving other members at their defaults.
 */
#include "model/core/TaskItem.h"

#include "model/core/Clock.h"

TaskItem TaskItem::create(const QString& title, std::optional<QUuid> projectId) {
    TaskItem task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.projectId = projectId;
    task.createdAt = Clock::now();
    return task;
}
