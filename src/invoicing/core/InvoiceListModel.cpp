/*
 * Keeps the invoice rows in step with the store and lets a proxy narrow them by a filter. Each
 * store change runs through storeChanged(), which compares the lists' storage with the copies kept
 * from last time, reuses the old order where it can and sorts again where it can't. It then emits
 * refreshed(), on which the proxy tests its rows anew. Row texts are worked out on request in
 * data(), while the footer adds up amounts kept per source row.
 */
#include "invoicing/core/InvoiceListModel.h"

#include "invoicing/core/Overdue.h"
#include "store/core/Store.h"

InvoiceListModel::InvoiceListModel(Store& store, QObject* parent)
    : RecordListModel<Invoice>(parent), m_store(store) {
    connect(&store, &Store::changed, this, &InvoiceListModel::storeChanged);
    storeChanged();
}

void InvoiceListModel::storeChanged() {
    // m_names is null until the first run, which makes both tests false then, so the constructor's
    // call fills everything even if the store's lists are empty.
    const Database& db = m_store.db();
    const bool invoicesSame = db.invoices.sharesStorageWith(m_invoices) && m_names;
    const bool clientsSame = db.clients.sharesStorageWith(m_clients) && m_names;
    if (!clientsSame || !invoicesSame) {
        // Gone clients' names come from sent invoices, so a change of either list asks again.
        m_clients = db.clients;
        m_names = std::make_unique<InvoiceList::ClientNames>(db);
    }
    if (!invoicesSame) {
        RecordList<Invoice> order;
        // keepsOrder() compares with m_invoices, so it must run before that copy is replaced
        // below. When it returns false, `order` may be half updated and is overwritten here.
        if (!keepsOrder(db.invoices, order))
            order = InvoiceList::ordered(db.invoices);
        m_invoices = db.invoices;
        // Amounts are read by row number, so they are computed from the very order the rows are
        // about to take, and before setRecords() announces it.
        m_amounts.update(order, &InvoiceList::FooterSums::Amounts::of);
        setRecords(order, [](const Invoice& invoice) { return invoice.id; });
    } else if (!clientsSame && rowCount() > 0) {
        // The invoices are the same, so no row moves and only names need repainting. Without the
        // rowCount() test an empty list would ask for row -1.
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {ClientNameRole});
    }
    // Statuses follow the day as well as the records, so any change may move rows between filters.
    Q_EMIT refreshed();
}

bool InvoiceListModel::keepsOrder(const RecordList<Invoice>& invoices, RecordList<Invoice>& order) const {
    // An edit that leaves every invoice in its place and its date and number as they were (a
    // note, a payment) keeps the order: no sort of the whole list for it.
    if (!m_names || invoices.size() != m_invoices.size() || records().size() != invoices.size())
        return false;
    order = records();
    // `i` is a position in the store's list, not a displayed row. Invoices still shared with the
    // last seen list are skipped without comparing fields.
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        if (invoices.sharesWith(i, m_invoices, i))
            continue;
        const Invoice& before = m_invoices[i];
        const Invoice& after = invoices[i];
        // Issue date and number decide the order, and equal pairs fall back on stored position. An
        // id that differs at the same position means something was moved or replaced, so a full
        // sort is needed.
        if (before.id != after.id || before.issueDate != after.issueDate || before.number != after.number)
            return false;
        // The displayed row is found by id: the invoice stored at 0 may well be shown at row 7.
        order.replaceShared(order.indexOfId(after.id), invoices, i);
    }
    return true;
}

QString InvoiceListModel::clientName(int row) const {
    return m_names->nameOf(record(row).clientId);
}

QVariant InvoiceListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Invoice& invoice = record(index.row());
    const Settings& settings = m_store.db().settings;
    switch (role) {
    case Qt::DisplayRole:
    case NumberRole:
        return invoice.number;
    case Qt::AccessibleTextRole:
        return invoice.number + QStringLiteral(", ") + clientName(index.row());
    case IdRole:
        return invoice.id;
    case ClientNameRole:
        return clientName(index.row());
    case DateLineRole:
        return InvoiceList::dateLine(invoice);
    case TotalRole:
        return InvoiceList::totalText(invoice, settings);
    case BalanceDueRole:
        return InvoiceList::balanceDueText(invoice, settings).value_or(QString());
    case StatusRole:
        return int(invoice.status());
    case StatusLabelRole:
        return label(invoice.status());
    case OverdueRole:
        return Overdue::isOverdue(invoice);
    case RecurringRole:
        return invoice.recurringId.has_value();
    default:
        return {};
    }
}

InvoiceListProxy::InvoiceListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // The model is in display order already; the proxy only filters.
    setDynamicSortFilter(false);
}

void InvoiceListProxy::setSourceModel(QAbstractItemModel* model) {
    // invoices() reads the current source, so the old model has to be disconnected before the base
    // class switches, and the new one connected after it.
    if (InvoiceListModel* old = invoices())
        disconnect(old, &InvoiceListModel::refreshed, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    if (InvoiceListModel* now = invoices())
        connect(now, &InvoiceListModel::refreshed, this, [this] {
            // With dynamic filtering off, an edited row isn't tested again by itself. An empty
            // filter turns no row away, so that work is skipped.
            if (m_filter.status || m_filter.clientId || !m_filter.search.isEmpty())
                invalidateRowsFilter();
        });
}

InvoiceListModel* InvoiceListProxy::invoices() const {
    return qobject_cast<InvoiceListModel*>(sourceModel());
}

void InvoiceListProxy::setFilter(const InvoiceFilter& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateRowsFilter();
}

// Like the two setters below, this changes one field of a copy and leaves the comparison and the
// refiltering to setFilter().
void InvoiceListProxy::setStatus(const std::optional<InvoiceStatus>& status) {
    InvoiceFilter next = m_filter;
    next.status = status;
    setFilter(next);
}

void InvoiceListProxy::setClientId(const std::optional<QUuid>& clientId) {
    InvoiceFilter next = m_filter;
    next.clientId = clientId;
    setFilter(next);
}

void InvoiceListProxy::setSearch(const QString& search) {
    InvoiceFilter next = m_filter;
    next.search = search;
    setFilter(next);
}

bool InvoiceListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const InvoiceListModel* model = invoices();
    if (!model)
        return true;
    const Invoice& invoice = model->record(sourceRow);
    // The client's name is looked up only when a search needs it.
    return InvoiceList::accepts(invoice, m_filter,
                                m_filter.search.isEmpty() ? QString() : model->clientName(sourceRow));
}

QList<Invoice> InvoiceListProxy::shown() const {
    QList<Invoice> list;
    const InvoiceListModel* model = invoices();
    if (!model)
        return list;
    list.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        list.append(model->record(mapToSource(index(row, 0)).row()));
    return list;
}

InvoiceList::Footer InvoiceListProxy::footer(const Settings& settings) const {
    InvoiceList::FooterSums sums(settings);
    // A proxy row must be mapped to its source row first, since both the record and its amounts
    // are looked up by the latter. An index that maps to nothing has row -1 and is passed over.
    if (const InvoiceListModel* model = invoices())
        for (int row = 0; row < rowCount(); ++row)
            if (const int source = mapToSource(index(row, 0)).row(); source >= 0)
                sums.add(model->record(source), model->amounts(source));
    return sums.footer();
}

// A row out of range gives an invalid index, whose empty data turns into a null id.
QUuid InvoiceListProxy::idAt(int row) const {
    return index(row, 0).data(InvoiceListModel::IdRole).toUuid();
}
