#pragma once

#include "expenses/core/Suppliers.h"
#include "model/core/RecordListModel.h"

#include <QHash>

class Store;
struct StoreChange;

// The saved suppliers by name, each with what was spent with it; follows the store.
class SuppliersModel : public RecordListModel<Supplier> {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1, // the name, or "Unnamed" (also the display role)
        InitialsRole,                // the name the badge takes its initials from
        DetailRole,                  // contact, e-mail and phone
        ThisYearRole,                // "<money> this year"
        AllRole,                     // "<money> in all · N expenses"
        IdRole,
    };

    explicit SuppliersModel(Store& store, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Follows a change of the store (each one as it comes, unless a screen takes that over and
    // gives it those made while it was hidden as one).
    void refresh(const StoreChange& change);

private:
    Store& m_store;
    // Worked out once per change, not once per painted row.
    QHash<QUuid, Suppliers::Spending> m_spending;
    int m_year = 0; // the year "this year" was worked out in; 0 before the first time
};
