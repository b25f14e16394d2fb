#pragma once

#include "store/core/Store.h"

#include <functional>

// Edits of the workspace's settings records (business, quote and studio settings) through the
// store, as the settings forms make them: `change` edits a copy of the record; nothing is written
// when it changed nothing, so a field shown again after undo or a preview adds no step.
namespace SettingsEdit {

template <class Record, class Change> bool edit(Store& store, Record Database::*record, Change&& change) {
    return store.update([&](Database& db) {
        Record edited = db.*record;
        change(edited);
        if (edited == db.*record)
            return false;
        db.*record = std::move(edited);
        return true;
    });
}

// One field of a settings record, as a form row reads and writes it.
template <class Value> struct Field {
    std::function<Value(const Database&)> read;
    // False when the value was already stored.
    std::function<bool(Store&, const Value&)> write;
};

template <class Record, class Value> Field<Value> field(Record Database::*record, Value Record::*member) {
    return {[record, member](const Database& db) { return db.*record.*member; },
            [record, member](Store& store, const Value& value) {
                return edit(store, record, [&](Record& edited) { edited.*member = value; });
            }};
}

} // namespace SettingsEdit
