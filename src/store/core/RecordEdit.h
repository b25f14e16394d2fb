#pragma once

#include "store/core/Store.h"

#include <QUuid>

#include <utility>

// One edit of one record of a workspace list, found by id, as a form's field makes it: `change`
// edits a copy; nothing is written when the record is gone or the edit changed nothing, so a
// field shown again after undo, or left as it was, adds no step of its own. True when written.
namespace RecordEdit {

template <class T, class Change>
bool edit(Store& store, RecordList<T> Database::*list, const QUuid& id, Change&& change) {
    return store.update([&](Database& db) {
        const T* current = (std::as_const(db).*list).byId(id);
        if (!current)
            return false;
        T edited = *current;
        change(edited);
        if (edited == *current)
            return false;
        *(db.*list).editById(id) = std::move(edited);
        return true;
    });
}

} // namespace RecordEdit
