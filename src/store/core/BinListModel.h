#pragma once

#include "model/core/BinItem.h"
#include "model/core/RecordListModel.h"

class Store;

// The recently-deleted bin as a list: one row per item, newest deletion first, with the texts the
// screen shows. It follows the store: an edit elsewhere in the workspace costs one pointer
// comparison and tells views nothing; binning, restoring or purging tells them the rows that came
// or went.
class BinListModel : public RecordListModel<BinItem> {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // the item's title (also the display role)
        DetailRole,                   // BinDisplay::detailLine
        DaysLeftRole,                 // BinDisplay::daysLeft at the clock's now
        SymbolRole,                   // the kind's symbol name
        IdRole,                       // the bin item's id
    };

    explicit BinListModel(Store& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row of a bin item; -1 when it isn't shown.
    int rowOf(const QUuid& id) const;

    // Brings the rows up to date with the store (connected to its changes unless a screen
    // takes that over).
    void storeChanged();

private:
    Store& m_store;
    RecordList<BinItem> m_bin; // the store's bin as last seen, for the cheap "unchanged" test
};
