#pragma once

#include "model/core/Supplier.h"

#include <QString>

struct Database;
class Store;

// The supplier sheet's working copy of one supplier: nothing reaches the workspace before save().
struct SupplierDraft {
    Supplier supplier;

    // Whether no supplier with its id is saved yet.
    bool isNew(const Database& db) const;
    // A name of more than spaces and tabs; the name is saved as typed.
    static bool hasName(const QString& name);
    bool canSave() const { return hasName(supplier.name); }
    // Saves it (see Suppliers::save) as one change; false, and nothing written, without a name.
    // Saved as it was, it writes nothing either.
    bool save(Store& store) const;

    // "New subcontractor" / "Subcontractor"
    static QString title(bool isNew);
    // "Add subcontractor" / "Save"
    static QString confirmTitle(bool isNew);
};
