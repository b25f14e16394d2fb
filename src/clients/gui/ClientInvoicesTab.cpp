/*
 * Joins an invoice model to a list through a proxy that filters by client and sets the order. The
 * model covers the store's invoices, so it is the proxy's client id that limits the rows to this
 * client. A click hands the proxy's index to open(), which reads the invoice id from it and
 * navigates there.
 */
#include "clients/gui/ClientInvoicesTab.h"

#include "clients/gui/ClientLogList.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QVBoxLayout>

namespace {

// The client's invoices in the page's own order: a tie on the issue keeps the stored order, where
// the Invoices screen goes by number.
class ClientInvoicesProxy : public InvoiceListProxy {
public:
    // Dynamic sorting puts rows in their place again when invoices are added or changed, with no
    // new call to sort().
    explicit ClientInvoicesProxy(QObject* parent) : InvoiceListProxy(parent) { setDynamicSortFilter(true); }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        // The cast is unchecked, so the source must be an InvoiceListModel; left and right are
        // rows of that source, not of the proxy.
        auto* model = static_cast<const InvoiceListModel*>(sourceModel());
        const Invoice& a = model->record(left.row());
        const Invoice& b = model->record(right.row());
        if (a.issueDate != b.issueDate)
            return a.issueDate > b.issueDate;
        const RecordList<Invoice>& stored = model->store().db().invoices;
        return stored.indexOfId(a.id) < stored.indexOfId(b.id);
    }
};

} // namespace

ClientInvoicesTab::ClientInvoicesTab(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_nav(nav) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new InvoiceListModel(store, this);
    m_proxy = new ClientInvoicesProxy(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setClientId(clientId);
    m_proxy->sort(0);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 8, 16, 8));
    m_list->setItemDelegate(new InvoiceRowDelegate(false, m_list));
    m_list->setModel(m_proxy);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setEmptyState(ClientLogList::emptyHint(QStringLiteral("No invoices for this client yet.")));
    column->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, &ClientInvoicesTab::open);
}

void ClientInvoicesTab::open(const QModelIndex& index) {
    // An invalid index carries no invoice id, so it is ignored.
    if (index.isValid())
        m_nav.navigate(Route::invoice(index.data(InvoiceListModel::IdRole).toUuid()));
}
