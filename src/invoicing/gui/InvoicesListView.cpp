/*
 * Shows the workspace's invoices as a list filtered by status, client and search text, and opens,
 * creates, duplicates or deletes them. Rows go from InvoiceListModel through InvoiceListProxy to
 * the list; each filter control sets its part of the proxy and then calls refreshShown(), which
 * reads the footer back from it. A store change takes the same way after updating the model.
 * Creating and duplicating go through InvoiceLifecycle and then navigate to the resulting invoice.
 */
#include "invoicing/gui/InvoicesListView.h"

#include "ui/gui/AddButton.h"

#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

InvoicesListView::InvoicesListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    m_add = new AddButton(QStringLiteral("New invoice"), this);
    connect(m_add, &QToolButton::clicked, this, &InvoicesListView::newInvoice);
    ListScreenFrame frame(this, QStringLiteral("Invoices"), m_add);

    frame.addCaption(QStringLiteral("Status"));
    m_status = new QComboBox(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // -1 stands for no status filter; the handler below treats a negative value that way, so no
    // status may have a negative number.
    m_status->addItem(QStringLiteral("All"), -1);
    for (InvoiceStatus status : allCases<InvoiceStatus>())
        m_status->addItem(label(status), int(status));
    frame.addToBar(m_status);
    frame.addCaption(QStringLiteral("Client"));
    m_client = new ClientPicker(store, QStringLiteral("Client"), std::nullopt, QStringLiteral("All clients"),
                                this);
    m_client->setMinimumWidth(160);
    frame.addToBar(m_client);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search number, client or line"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(230);
    frame.addToBar(m_search);

    // The model follows the store itself; the proxy keeps the rows the filters let through.
    m_model = new InvoiceListModel(store, this);
    m_proxy = new InvoiceListProxy(this);
    m_proxy->setSourceModel(m_model);
    m_list = frame.addList();
    // Client names are shown because the list mixes the invoices of different clients.
    m_list->setItemDelegate(new InvoiceRowDelegate(true, m_list));
    m_list->setModel(m_proxy);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_footer = frame.addFooter();

    // QComboBox::activated comes only from the user's choice, so setting the index from code would
    // not change the filter.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const int status = m_status->itemData(index).toInt();
        // The proxy is filtered before refreshShown(), or the footer would still describe the rows
        // of the previous filter.
        m_proxy->setStatus(status < 0 ? std::nullopt : std::optional<InvoiceStatus>(InvoiceStatus(status)));
        refreshShown();
    });
    connect(m_client, &ClientPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_proxy->setClientId(id);
        refreshShown();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_proxy->setSearch(text);
        refreshShown();
    });
    connect(m_list, &QListView::clicked, this, &InvoicesListView::open);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position is in viewport coordinates, which is what indexAt() expects and why the
        // menu is placed through the viewport. A click below the last row gives an invalid index
        // and no menu.
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = contextMenu(index.data(InvoiceListModel::IdRole).toUuid());
        // popup() returns while the menu is open, so the menu has to delete itself; otherwise each
        // right click would leave one more child on this widget.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    // After the model has followed the change.
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) {
        // The model goes first, since the footer is read from the proxy on top of it.
        m_model->storeChanged();
        refreshShown();
    });
    refreshShown();
}

void InvoicesListView::refreshShown() {
    m_footer->setText(m_proxy->footer(m_store.db().settings).text());
    // With invoices in the workspace, an empty list means the filters hide them all.
    const bool hasInvoices = !m_store.db().invoices.isEmpty();
    // This runs for each letter typed in the search, so the empty state is replaced only when the
    // workspace gains its first invoice or loses its last one, not when the filters merely hide
    // rows.
    if (m_emptyStateForInvoices != hasInvoices) {
        m_emptyStateForInvoices = hasInvoices;
        m_list->setEmptyState(new EmptyResults(InvoiceList::emptyWhat(), QStringLiteral("doc.text"),
                                               hasInvoices, InvoiceList::emptyText()));
    }
}

void InvoicesListView::open(const QModelIndex& index) {
    if (index.isValid())
        m_nav.navigate(Route::invoice(index.data(InvoiceListModel::IdRole).toUuid()));
}

void InvoicesListView::runNewItem(NewKind kind) {
    if (kind == NewKind::invoice)
        newInvoice();
}

void InvoicesListView::newInvoice() {
    // A client chosen in the filter is passed on to the new invoice; the status and search filters
    // play no part.
    m_nav.navigate(Route::invoice(InvoiceLifecycle::newInvoice(m_store, m_proxy->filter().clientId)));
}

void InvoicesListView::duplicate(const QUuid& id) {
    // Without a copy there is nothing to open, and the list stays in view.
    if (const std::optional<QUuid> copy = InvoiceLifecycle::duplicate(m_store, id))
        m_nav.navigate(Route::invoice(*copy));
}

// The menu belongs to this view, and the caller arranges for its deletion on close. Its actions
// capture the id rather than an index or the invoice pointer, as either could be out of date by
// the time one is chosen.
QMenu* InvoicesListView::contextMenu(const QUuid& id) {
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Duplicate")), &QAction::triggered, this,
            [this, id] { duplicate(id); });
    const Invoice* invoice = m_store.db().invoices.byId(id);
    // The status is read when the menu is built; an invoice that isn't found gets only the
    // duplicate action.
    if (invoice && invoice->status() == InvoiceStatus::draft) {
        // No question: the draft stays restorable from the bin for 30 days.
        connect(menu->addAction(QStringLiteral("Delete draft")), &QAction::triggered, this,
                [this, id] { InvoiceLifecycle::deleteDraft(m_store, id); });
    }
    return menu;
}

QString InvoicesListView::footerText() const {
    return m_footer->text();
}
