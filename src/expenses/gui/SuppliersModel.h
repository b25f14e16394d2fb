#pragma once

#include "expenses/core/Suppliers.h"
#include "model/core/RecordListModel.h"

#include <QHash>

class Store;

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

private:
    void refresh();

    Store& m_store;
    // Worked out once per change, not once per painted row.
    QHash<QUuid, Suppliers::Spending> m_spending;
};
