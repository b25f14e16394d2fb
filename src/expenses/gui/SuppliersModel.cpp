#include "expenses/gui/SuppliersModel.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"

SuppliersModel::SuppliersModel(Store& store, QObject* parent) : RecordListModel(parent), m_store(store) {
    connect(&store, &Store::changed, this, &SuppliersModel::refresh);
    refresh();
}

void SuppliersModel::refresh() {
    const Database& db = m_store.db();
    const QDateTime now = Clock::now();
    m_spending.clear();
    const QList<Supplier> sorted = Suppliers::sorted(db);
    for (const Supplier& supplier : sorted)
        m_spending.insert(supplier.id, Suppliers::spending(db, supplier, now));
    setRecords(RecordList<Supplier>(sorted), [](const Supplier& s) { return s.id; });
    // Spending follows expenses, which the rows don't hold: every row may show new figures.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

QVariant SuppliersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Supplier& supplier = record(index.row());
    const Suppliers::Spending spending = m_spending.value(supplier.id);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case NameRole:
        return Suppliers::displayName(supplier);
    case InitialsRole:
        return supplier.name;
    case DetailRole:
        return Suppliers::detailLine(supplier);
    case ThisYearRole:
        return Suppliers::thisYearText(m_store.db(), spending);
    case AllRole:
        return Suppliers::allText(m_store.db(), spending);
    case IdRole:
        return supplier.id;
    default:
        return {};
    }
}
