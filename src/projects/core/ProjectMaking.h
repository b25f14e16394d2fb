#pragma once

#include "model/core/Project.h"

#include <QUuid>

#include <optional>

class Store;

// Making projects on the Projects screen: blank, from a template, as a copy. Each is one change;
// the store's numbering gives the new project its number within it.
namespace ProjectMaking {

// "New project", planned, fixed price, started and created now.
Project blank();

// Adds the project led by the user (Settings.meId) for `clientId` (none: no client); gives its id.
QUuid create(Store& store, Project project, const std::optional<QUuid>& clientId);

// A reset copy: new ids, " (copy)", planned, nothing done, payments uninvoiced, no files, updates,
// time, expenses, logins, folder or number. A requirement keeps its task only when that task
// belongs to the copy's own project, which a new copy never has, so every task link is cleared.
Project copyOf(const Project& source);
// Adds a copy of the project; nothing when it is gone. Gives the copy's id.
std::optional<QUuid> duplicate(Store& store, const QUuid& projectId);

// Writes only the status; nothing when the project is gone.
void setStatus(Store& store, const QUuid& projectId, ProjectStatus status);

} // namespace ProjectMaking
