#pragma once

#include "store/core/Store.h"

#include <QUuid>

// One edit of one project through the store, as the project page's tabs make them: `change` edits
// a copy; nothing is written when the project is gone or the edit changed nothing, so a field
// shown again after undo doesn't add a step of its own.
namespace ProjectEdit {

template <class Change> bool edit(Store& store, const QUuid& projectId, Change&& change) {
    return store.update([&](Database& db) {
        const Project* current = std::as_const(db.projects).byId(projectId);
        if (!current)
            return false;
        Project edited = *current;
        change(edited);
        if (edited == *current)
            return false;
        *db.projects.editById(projectId) = std::move(edited);
        return true;
    });
}

} // namespace ProjectEdit
