/*
 * Decides whether an edited supplier may be saved and words its sheet; save() checks the name
 * first, then passes the copy to Suppliers::save only if it differs from the stored one.
 */
#include "expenses/core/SupplierDraft.h"

#include "expenses/core/Suppliers.h"
#include "store/core/Store.h"

bool SupplierDraft::isNew(const Database& db) const {
    return !Suppliers::supplier(db, supplier.id);
}

bool SupplierDraft::hasName(const QString& name) {
    for (const QChar c : name)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    return false;
}

bool SupplierDraft::save(Store& store) const {
    if (!canSave())
        return false;
    // A new supplier finds nothing stored, which never equals a value, so it is written too.
    if (Suppliers::supplier(store.db(), supplier.id) != supplier)
        Suppliers::save(store, supplier);
    return true;
}

QString SupplierDraft::title(bool isNew) {
    return isNew ? QStringLiteral("New subcontractor") : QStringLiteral("Subcontractor");
}

QString SupplierDraft::confirmTitle(bool isNew) {
    return isNew ? QStringLiteral("Add subcontractor") : QStringLiteral("Save");
}
