/*
 * Holds one task as plain data that refers to its project and assignee by id, so it owns neither.
 * create() fills in the identity and creation time, and fields() binds each member to its key.
 */
#pragma once

#include "model/core/Fields.h"
#include "model/core/Priority.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(TaskStatus, todo, inProgress, review, done)

// A task on the workspace's task list, pointing to its project.
struct TaskItem {
    QUuid id;
    QString title;
    QString notes;
    std::optional<QUuid> projectId;
    std::optional<QUuid> assigneeId;
    TaskStatus status = TaskStatus::todo;
    Priority priority = Priority::medium;
    std::optional<QDateTime> dueDate;
    double estimateHours = 0;
    QDateTime createdAt;
    // Kept apart from status, so code that moves a task into or out of done has to update both.
    std::optional<QDateTime> completedAt; // set while the task is done
    std::optional<double> sortOrder;      // the board's manual order, smaller first

    static TaskItem create(const QString& title = {}, std::optional<QUuid> projectId = std::nullopt);

    static auto fields() {
        using T = TaskItem;
        // The keys are written out by hand, not taken from the member names, so renaming a member
        // leaves its key as it was and a new member needs its own entry.
        return fieldList(field("id", &T::id),
                         field("title", &T::title),
                         field("notes", &T::notes),
                         field("projectId", &T::projectId),
                         field("assigneeId", &T::assigneeId),
                         field("status", &T::status),
                         field("priority", &T::priority),
                         field("dueDate", &T::dueDate),
                         field("estimateHours", &T::estimateHours),
                         field("createdAt", &T::createdAt),
                         field("completedAt", &T::completedAt),
                         field("sortOrder", &T::sortOrder));
    }
};
