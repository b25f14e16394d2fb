#pragma once

#include "store/core/RecordEdit.h"

// One edit of one project, as the project page's tabs make them (see RecordEdit).
namespace ProjectEdit {

template <class Change> bool edit(Store& store, const QUuid& projectId, Change&& change) {
    return RecordEdit::edit(store, &Database::projects, projectId, std::forward<Change>(change));
}

} // namespace ProjectEdit
