#pragma once

#include "model/core/Project.h"
#include "model/core/TaskItem.h"

struct Database;

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

class Store;

// A project's requirements: when one counts as done, and the task made from one.
namespace Requirements {

// Ticked by hand, or its task (looked up in the whole task list) is done. A task that is gone
// or in the bin counts as no task.
bool isDone(const Requirement& requirement, const Database& db);
// The project's requirements that aren't done.
int openCount(const Project& project, const Database& db);

// A new task for the project, not yet stored: to do, medium priority, no assignee, no due date,
// no estimate, created now.
TaskItem newTask(const QUuid& projectId, const QString& title = {}, const QString& notes = {});
// The task made from a requirement: its text as the title; a client's requirement says so in
// the notes.
TaskItem taskFrom(const Requirement& requirement, const QUuid& projectId);
// Adds the task made from the requirement and links the requirement to it, as one change.
// Nothing when the project or the requirement is gone.
std::optional<TaskItem> makeTask(Store& store, const QUuid& projectId, const QUuid& requirementId);

// The requirement to add for a typed draft: nothing when it is blank (spaces and tabs); the
// text is kept exactly as typed.
std::optional<Requirement> fromDraft(const QString& draft, RequirementOwner owner);

} // namespace Requirements
