/*
 * Builds the Clients screen and keeps its list, title and empty state in step. The rows pass from
 * ClientsListModel through ClientsProxy to the list, and the three filter controls all lead to
 * filterChanged, which hands the proxy one complete filter. Store changes update the model first
 * and then the empty state. Clicks and menu actions carry client ids rather than rows, because
 * rows shift as the filter or the store changes.
 */
#include "clients/gui/ClientsListView.h"

#include "clients/core/ClientActions.h"
#include "clients/core/ClientsListModel.h"
#include "clients/gui/ClientPrompts.h"
#include "clients/gui/ClientRowDelegate.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

ClientsListView::ClientsListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    auto* add = new AddButton(QStringLiteral("New client"), this);
    connect(add, &QToolButton::clicked, this, &ClientsListView::addClient);
    ListScreenFrame frame(this, QStringLiteral("Clients"), add);
    m_title = frame.title();

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search clients or contacts"));
    m_search->setAccessibleName(QStringLiteral("Search clients or contacts"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(220);
    frame.addToBar(m_search);

    frame.addCaption(QStringLiteral("Status"));
    m_status = new QComboBox(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // The value -1 lies outside the statuses and stands for no filter; filterChanged tests for it.
    // The other items carry the status itself as a number.
    m_status->addItem(QStringLiteral("All statuses"), -1);
    for (ClientStatus status : allCases<ClientStatus>())
        m_status->addItem(caseLabel(status), int(status));
    frame.addToBar(m_status);

    m_archived = new QToolButton(this);
    m_archived->setText(QStringLiteral("Archived"));
    m_archived->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_archived->setCheckable(true);
    m_archived->setToolTip(QStringLiteral("Show archived clients"));
    frame.addToBar(m_archived);

    m_model = new ClientsListModel(store, this);
    m_proxy = new ClientsProxy(this);
    m_proxy->setSourceModel(m_model);
    m_list = frame.addList();
    m_list->setItemDelegate(new ClientRowDelegate(m_list));
    m_list->setModel(m_proxy);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);

    // The index belongs to the proxy, so the id is read through its role and not by using the row
    // number on the source model.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_nav.navigate(Route::client(index.data(ClientsListModel::IdRole).toUuid()));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &ClientsListView::showMenu);
    connect(m_search, &QLineEdit::textChanged, this, &ClientsListView::filterChanged);
    connect(m_status, &QComboBox::currentIndexChanged, this, &ClientsListView::filterChanged);
    connect(m_archived, &QToolButton::toggled, this, &ClientsListView::filterChanged);
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    // The model is brought up to date before the empty state, which reads the store and the
    // current filter.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) {
        m_model->storeChanged();
        refreshEmptyState();
    });
    // Gives the proxy its first filter and sets the title and the empty state, as no control has
    // emitted a signal yet.
    filterChanged();
    // Tints the icon for the first time; later calls come with a change of palette.
    changeEvent(nullptr);
}

// The icon is a picture tinted with the button's text colour, so a new palette needs a new
// picture. A null event is the constructor's own call, and it must not reach QWidget, which
// expects a real event.
void ClientsListView::changeEvent(QEvent* event) {
    if (!event || event->type() == QEvent::PaletteChange)
        m_archived->setIcon(QIcon(Icons::tinted(QStringLiteral("archivebox"), 16,
                                                palette().color(QPalette::ButtonText), devicePixelRatioF())));
    if (event)
        QWidget::changeEvent(event);
}

// Builds the filter afresh from all three controls, so it doesn't matter which of them changed.
// The status is left unset for "All statuses".
void ClientsListView::filterChanged() {
    ClientsFilter filter;
    filter.search = m_search->text();
    const int status = m_status->currentData().toInt();
    if (status >= 0)
        filter.status = ClientStatus(status);
    filter.showArchived = m_archived->isChecked();
    m_proxy->setFilter(filter);
    m_title->titleLabel()->setText(filter.showArchived ? QStringLiteral("Archived clients")
                                                       : QStringLiteral("Clients"));
    // A label's size hint never goes below its minimum width: without the reset the title would
    // keep the width of the longer text and the "+" beside it would stay pushed out.
    m_title->titleLabel()->setMinimumWidth(0);
    // Fixes the width at what the new text needs, so the layout cannot squeeze the title below it.
    m_title->titleLabel()->setMinimumWidth(m_title->titleLabel()->sizeHint().width());
    refreshEmptyState();
}

// Depends on the filter held by the proxy, so it has to run after setFilter. The title and
// description show whether anything would look different: if both match the present ones, the
// widget stays, which spares a rebuild on each store change.
void ClientsListView::refreshEmptyState() {
    const ClientsFilter::EmptyState state = m_proxy->filter().emptyState(m_store.db());
    const QString title = EmptyResults::title(state.noun, state.filtered);
    const QString text = EmptyResults::description(state.filtered, state.hint);
    if (m_empty && m_empty->view()->title() == title && m_empty->view()->description() == text)
        return;
    m_empty = new EmptyResults(state.noun, QStringLiteral("person.crop.rectangle.stack"), state.filtered,
                               state.hint);
    // m_empty keeps pointing at the widget last handed to the list, for the comparison on the next
    // call.
    m_list->setEmptyState(m_empty);
}

// Other kinds are ignored here.
void ClientsListView::runNewItem(NewKind kind) {
    if (kind == NewKind::client)
        addClient();
}

void ClientsListView::addClient() {
    // The client is in the store before the page opens, since the route is built from the id that
    // adding it returns.
    m_nav.navigate(Route::client(ClientActions::addClient(m_store)));
}

// The point is in the viewport's coordinates, which both indexAt and the mapping to the screen
// below count on. A click beside the rows gives no menu.
void ClientsListView::showMenu(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    // The id is copied because the menu runs its own event loop, during which the store may
    // change; the actions look the client up again and never use the pointer.
    const QUuid id = index.data(ClientsListModel::IdRole).toUuid();
    const Client* client = m_store.db().clients.byId(id);
    if (!client)
        return;
    QMenu menu(this);
    menu.addAction(client->archived ? QStringLiteral("Unarchive") : QStringLiteral("Archive"), this,
                   [this, id] { toggleArchived(id); });
    menu.addAction(QStringLiteral("Delete\u2026"), this, [this, id] { deleteClient(id); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

// Flips the flag as it stands now, not as it stood when the menu opened, and does nothing if the
// client has gone.
void ClientsListView::toggleArchived(const QUuid& clientId) {
    if (const Client* client = m_store.db().clients.byId(clientId))
        ClientActions::setArchived(m_store, clientId, !client->archived);
}

// The answer isn't needed: a deletion comes back as a store change, which refreshes the list.
void ClientsListView::deleteClient(const QUuid& clientId) {
    ClientPrompts::binClient(this, m_store, clientId);
}
