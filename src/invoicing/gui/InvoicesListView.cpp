#include "invoicing/gui/InvoicesListView.h"

#include "ui/gui/AddButton.h"

#include "app/core/NavModel.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/core/InvoiceListModel.h"
#include "invoicing/gui/InvoiceRowDelegate.h"
#include "store/core/Store.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/Icons.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

InvoicesListView::InvoicesListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    setWindowTitle(QStringLiteral("Invoices"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new HeaderBar(this);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(0, 0, 12, 0);
    bar->setSpacing(8);
    m_add = new AddButton(QStringLiteral("New invoice"), header);
    connect(m_add, &QToolButton::clicked, this, &InvoicesListView::newInvoice);
    bar->addWidget(new PageTitle(QStringLiteral("Invoices"), m_add, header), 1);

    bar->addWidget(caption(QStringLiteral("Status"), header));
    m_status = new QComboBox(header);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->addItem(QStringLiteral("All"), -1);
    for (InvoiceStatus status : allCases<InvoiceStatus>())
        m_status->addItem(label(status), int(status));
    bar->addWidget(m_status);
    bar->addWidget(caption(QStringLiteral("Client"), header));
    m_client = new ClientPicker(store, QStringLiteral("Client"), std::nullopt, QStringLiteral("All clients"),
                                header);
    m_client->setMinimumWidth(160);
    bar->addWidget(m_client);
    m_search = new QLineEdit(header);
    m_search->setPlaceholderText(QStringLiteral("Search number, client or line"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(230);
    bar->addWidget(m_search);
    page->addWidget(header);

    // The model follows the store itself; the proxy keeps the rows the filters let through.
    m_model = new InvoiceListModel(store, this);
    m_proxy = new InvoiceListProxy(this);
    m_proxy->setSourceModel(m_model);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 8, 16, 8));
    m_list->setItemDelegate(new InvoiceRowDelegate(true, m_list));
    m_list->setModel(m_proxy);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    page->addWidget(m_list, 1);

    auto* footerBar = new HeaderBar(this);
    auto* footerRow = new QHBoxLayout(footerBar);
    footerRow->setContentsMargins(16, 6, 16, 6);
    m_footer = caption(QString(), footerBar);
    m_footer->setFont(Theme::font(Theme::TextStyle::caption, font()));
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    footerRow->addWidget(m_footer);
    footerRow->addStretch(1);
    page->addWidget(footerBar);

    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const int status = m_status->itemData(index).toInt();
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
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = contextMenu(index.data(InvoiceListModel::IdRole).toUuid());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(at));
    });
    // After the model has followed the change.
    connect(&store, &Store::changed, this, &InvoicesListView::refreshShown);
    refreshShown();
}

void InvoicesListView::refreshShown() {
    m_footer->setText(m_proxy->footer(m_store.db().settings).text());
    const bool filtered = !m_store.db().invoices.isEmpty();
    if (m_emptyFiltered != filtered) {
        m_emptyFiltered = filtered;
        m_list->setEmptyState(new EmptyResults(InvoiceList::emptyWhat(), QStringLiteral("doc.text"), filtered,
                                               InvoiceList::emptyText()));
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
    m_nav.navigate(Route::invoice(InvoiceLifecycle::newInvoice(m_store, m_proxy->filter().clientId)));
}

void InvoicesListView::duplicate(const QUuid& id) {
    if (const std::optional<QUuid> copy = InvoiceLifecycle::duplicate(m_store, id))
        m_nav.navigate(Route::invoice(*copy));
}

QMenu* InvoicesListView::contextMenu(const QUuid& id) {
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Duplicate")), &QAction::triggered, this,
            [this, id] { duplicate(id); });
    const Invoice* invoice = m_store.db().invoices.byId(id);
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
