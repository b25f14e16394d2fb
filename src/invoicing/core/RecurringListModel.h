#pragma once

#include "model/core/RecordListModel.h"
#include "model/core/RecurringInvoice.h"

class Store;

// The recurring invoice templates as a list, by next date (equal dates in the order they were
// made), with the texts a row shows.
class RecurringListModel : public RecordListModel<RecurringInvoice> {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // name, else the client's name, else "No client"
        CaptionRole,                  // "<client> · Monthly · next 15 Jan 2024"
        AmountRole,                   // one invoice's amount with tax, as money
        ActiveRole,                   // bool
        IdRole,
    };

    explicit RecurringListModel(Store& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int rowOf(const QUuid& id) const;

    // Brings the rows up to date with the store (connected to its changes unless a screen
    // takes that over).
    void storeChanged();

private:
    Store& m_store;
};
