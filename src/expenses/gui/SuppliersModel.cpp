#include "expenses/gui/SuppliersModel.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"

SuppliersModel::SuppliersModel(Store& store, QObject* parent) : RecordListModel(parent), m_store(store) {
    connect(&store, &Store::changed, this, [this] { refresh(m_store.lastChange()); });
    refresh(StoreChange::everything());
}

void SuppliersModel::refresh(const StoreChange& change) {
    const Database& db = m_store.db();
    const QDateTime now = Clock::now();
    // Spending reads the suppliers and the projects' expenses, its money the settings, "this
    // year" the day: an edit of none of them (an invoice's note) leaves every row as it is.
    const int year = now.toLocalTime().date().year();
    const quint32 read = StoreChange::suppliers | StoreChange::projects | StoreChange::settings;
    if (m_year == year && !change.touches(read))
        return;
    m_year = year;
    m_spending = Suppliers::spendingBySupplier(db, now);
    const QList<Supplier> sorted = Suppliers::sorted(db);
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
