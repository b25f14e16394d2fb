/*
 * Feeds the quotes to Qt's views. The model copies the store's records into rows and builds each
 * text when asked, and the proxy on top filters and sorts them with the QuoteList functions. On
 * each store change the model compares its kept lists with the store's, to tell changed quotes
 * from changed surroundings.
 */
#include "quotes/core/QuoteListModel.h"

#include "store/core/Store.h"

QuoteListModel::QuoteListModel(Store& store, QObject* parent)
    : RecordListModel<Quote>(parent), m_store(store) {
    connect(&store, &Store::changed, this, &QuoteListModel::storeChanged);
    // Fills the rows at once, as the signal comes only with the next change.
    storeChanged();
}

void QuoteListModel::storeChanged() {
    const Database& db = m_store.db();
    // Keeping a copy of the list makes this test possible: while both share storage, the quotes
    // are unchanged and the rows can stay.
    if (!db.quotes.sharesStorageWith(m_quotes)) {
        m_quotes = db.quotes;
        setRecords(db.quotes, [](const Quote& quote) { return quote.id; });
    }
    // A renamed client or another home currency: the rows read differently though no quote changed.
    if (db.clients.sharesStorageWith(m_clients) && db.settings.currencyCode == m_currency)
        return;
    m_clients = db.clients;
    m_currency = db.settings.currencyCode;
    // An empty model has no last row to name. For the proxy, dataChanged also means testing the
    // rows again, which a search by client name needs after a rename.
    if (rowCount())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    Q_EMIT textsChanged();
}

QVariant QuoteListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Quote& quote = record(index.row());
    const Database& db = m_store.db();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case NumberRole:
        return quote.number;
    case ClientRole:
        return QuoteList::clientName(quote, db);
    case DatesRole:
        return QuoteList::datesLine(quote);
    case AmountRole:
        return QuoteList::amountText(quote, db);
    case StatusRole:
        return label(quote.status());
    case StatusColorRole:
        return QuoteList::statusColor(quote.status());
    case IdRole:
        return quote.id;
    default:
        return {};
    }
}

QuoteListProxy::QuoteListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // The proxy keeps source order until sort is called once; from then on the dynamic setting
    // keeps it sorted.
    sort(0);
}

const QuoteListModel* QuoteListProxy::quotes() const {
    // Unchecked cast: the source model must be a QuoteListModel.
    return static_cast<const QuoteListModel*>(sourceModel());
}

void QuoteListProxy::setFilter(const QuoteList::Filter& filter) {
    m_filter = filter;
    invalidateFilter();
}

QList<Quote> QuoteListProxy::shown() const {
    QList<Quote> out;
    out.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        out.append(quotes()->record(mapToSource(index(row, 0)).row()));
    return out;
}

bool QuoteListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return QuoteList::passes(quotes()->record(sourceRow), quotes()->store().db(), m_filter);
}

bool QuoteListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return QuoteList::newerFirst(quotes()->record(left.row()), quotes()->record(right.row()));
}
