#pragma once

#include "model/core/TaskItem.h"

#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The rules of the task editor: a copy of a task edited apart from the workspace, written by Save
// together with the time typed under "Add time".
namespace TaskEditing {

// A new task for the editor, of the project given (none: internal); not stored.
TaskItem draft(const std::optional<QUuid>& projectId);

// Whether the workspace holds no task with the id.
bool isNew(const Database& db, const TaskItem& task);

// Save is offered for a title that isn't blank (spaces and tabs) and an Add time that is empty
// or reads as positive hours.
bool canSave(const QString& title, const QString& addHours);

// Billable starts off only for a project that doesn't bill its time.
bool initialBillable(const Database& db, const TaskItem& task);

// The hours already logged against the task (none for a new one).
double loggedSoFar(const Database& db, const TaskItem& task);

// What Add time becomes when the status is changed to `status`: the estimate, for a task made
// Done with nothing typed and nothing logged yet; otherwise nothing (the text stays).
std::optional<QString> estimateFill(const Database& db, const TaskItem& task, TaskStatus status,
                                    const QString& addHours);

// Why Save can't go ahead, or nothing: typed hours are never dropped, so they need a project
// that exists.
std::optional<QString> saveProblem(const Database& db, const TaskItem& task, const QString& addHours);

// Writes the task (its completion date set or cleared by its status) and logs the typed hours
// against it, as one change. Gives the task as written; nothing, and nothing written, when
// saveProblem() objects.
std::optional<TaskItem> save(Store& store, TaskItem task, const QString& addHours, const QString& note,
                             bool billable);

} // namespace TaskEditing
