/*
 * Keeps a sorted copy of the store's bin and answers views from it. Each store change reaches
 * storeChanged(), which passes newly sorted rows to the base class, keyed by item id. data() and
 * rowOf() read those rows, so a row index refers to the sorted list and not to the store's bin.
 */
#include "store/core/BinListModel.h"

#include "model/core/Clock.h"
#include "store/core/BinDisplay.h"
#include "store/core/Store.h"

BinListModel::BinListModel(Store& store, QObject* parent) : RecordListModel<BinItem>(parent), m_store(store) {
    connect(&store, &Store::changed, this, &BinListModel::storeChanged);
    storeChanged();
}

void BinListModel::storeChanged() {
    // Workspace lists share their storage until written, so an edit elsewhere leaves this one as it was.
    const RecordList<BinItem>& bin = m_store.db().bin;
    if (bin.sharesStorageWith(m_bin))
        return;
    // Holding this copy keeps the storage shared, so a later write to the bin has to go to new
    // storage and the test above notices it.
    m_bin = bin;
    setRecords(BinDisplay::sorted(bin), [](const BinItem& item) { return item.id; });
}

QVariant BinListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BinItem& item = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case TitleRole:
        return item.title;
    case DetailRole:
        return BinDisplay::detailLine(item);
    case Qt::AccessibleDescriptionRole:
        return BinDisplay::detailLine(item) + QStringLiteral(", ") + BinDisplay::daysLeft(item, Clock::now());
    case DaysLeftRole:
        return BinDisplay::daysLeft(item, Clock::now());
    case SymbolRole:
        return BinDisplay::kindSymbol(item.kind);
    case IdRole:
        return item.id;
    default:
        return {};
    }
}

int BinListModel::rowOf(const QUuid& id) const {
    return int(records().indexOfId(id));
}
