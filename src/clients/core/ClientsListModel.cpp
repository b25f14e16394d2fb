/*
 * Feeds the client list in two layers: ClientsListModel follows the store's clients and works out
 * each row's texts when asked, and ClientsProxy filters and sorts those rows. storeChanged
 * compares the store's lists with the copies kept from its previous run to find what to announce.
 * The proxy reads Client records straight from its source, so that source must be a
 * ClientsListModel.
 */
#include "clients/core/ClientsListModel.h"

#include "model/core/Database.h"
#include "clients/core/ClientFigures.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

ClientsListModel::ClientsListModel(Store& store, QObject* parent)
    : RecordListModel<Client>(parent), m_store(store) {
    connect(&store, &Store::changed, this, &ClientsListModel::storeChanged);
    // Fills the rows at once, without waiting for the store's first change.
    storeChanged();
}

void ClientsListModel::storeChanged() {
    const Database& db = m_store.db();
    // Worked out before the kept copies are replaced below; afterwards there would be no old state
    // to compare with.
    const bool figuresMoved = !db.projects.sharesStorageWith(m_projects) ||
                              !db.invoices.sharesStorageWith(m_invoices) ||
                              db.settings.currencyCode != m_currency;
    m_projects = db.projects;
    m_invoices = db.invoices;
    m_currency = db.settings.currencyCode;
    if (!db.clients.sharesStorageWith(m_clients)) {
        m_clients = db.clients;
        setRecords(db.clients, [](const Client& client) { return client.id; });
    }
    // The figures are computed in data(), so they can change while the client records stay the
    // same, and views must be told to read them again. This follows setRecords so that the range
    // covers the new rows; without rows there is no range to report.
    if (figuresMoved && rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {OpenProjectsRole, OutstandingRole});
}

QVariant ClientsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Client& client = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case NameRole:
        return client.name;
    case IdRole:
        return client.id;
    case SubtitleRole: {
        QStringList parts;
        if (!client.industry.isEmpty())
            parts << client.industry;
        if (!client.contacts.isEmpty() && !client.contacts.first().name.isEmpty())
            parts << client.contacts.first().name;
        return parts.join(QStringLiteral(" · "));
    }
    case OpenProjectsRole:
        return ClientRowText::openProjects(m_store.db(), client.id).value_or(QString());
    case OutstandingRole: {
        const ClientFigures figures = ClientFigures::of(m_store.db(), client.id, Clock::now());
        return figures.owing ? figures.outstanding.text() : QString();
    }
    case StatusRole:
        return caseLabel(client.status);
    case StatusValueRole:
        return int(client.status);
    case LogoRole:
        return client.logo.value_or(QByteArray());
    default:
        return {};
    }
}

ClientsProxy::ClientsProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // Sorting starts only once a column is given; dynamic sorting then keeps the order as the
    // source changes.
    sort(0);
}

const ClientsListModel* ClientsProxy::clients() const {
    return static_cast<const ClientsListModel*>(sourceModel());
}

void ClientsProxy::setFilter(const ClientsFilter& filter) {
    m_filter = filter;
    invalidate();
}

QUuid ClientsProxy::idAt(int row) const {
    // A row out of range gives an invalid index, and so a null id.
    return index(row, 0).data(ClientsListModel::IdRole).toUuid();
}

bool ClientsProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return m_filter.accepts(clients()->record(sourceRow));
}

bool ClientsProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const Client& a = clients()->record(left.row());
    const Client& b = clients()->record(right.row());
    // The names are compared both ways because neither being less means they are equal to the
    // collator, as "acme" and "ACME" are; only then does the source row decide.
    if (ClientsFilter::nameLess(a, b))
        return true;
    if (ClientsFilter::nameLess(b, a))
        return false;
    // Equal names keep their stored order.
    return left.row() < right.row();
}
