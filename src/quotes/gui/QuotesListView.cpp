/*
 * Builds the quotes screen and keeps its list, summary and empty state in step with the filters
 * and the store. Rows go from the store through the model and then the filtering proxy to the
 * list. Each filter edit goes through filterChanged(), which hands the proxy a new filter, and
 * each store change first updates the model; both end in refresh(). Quotes are opened by
 * navigating to their id, whether clicked, new or copied.
 */
#include "quotes/gui/QuotesListView.h"

#include "nav/core/NavModel.h"
#include "quotes/core/QuoteListModel.h"
#include "quotes/core/Quotes.h"
#include "quotes/gui/QuoteRowDelegate.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/AddButton.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {
const QString quotesListDuplicateEntry = QStringLiteral("Duplicate");
const QString quotesListDeleteEntry = QStringLiteral("Delete draft");
} // namespace

QuotesListView::QuotesListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    m_add = new AddButton(QStringLiteral("New quote"));
    connect(m_add, &QToolButton::clicked, this, &QuotesListView::newQuote);
    ListScreenFrame frame(this, QStringLiteral("Quotes"), m_add);
    m_status = new QComboBox(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // -1 stands for no status filter, which filterChanged() tells apart by its sign.
    m_status->addItem(QStringLiteral("All"), -1);
    for (QuoteStatus status : allCases<QuoteStatus>())
        m_status->addItem(label(status), int(status));
    frame.addToBar(m_status);
    m_client = new ClientPicker(store, QStringLiteral("Client"), std::nullopt, QStringLiteral("All clients"),
                                this);
    frame.addToBar(m_client);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search number, client or line"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(220);
    frame.addToBar(m_search);

    m_model = new QuoteListModel(store, this);
    m_proxy = new QuoteListProxy(this);
    m_proxy->setSourceModel(m_model);
    m_list = frame.addList();
    m_list->setItemDelegate(new QuoteRowDelegate(m_list));
    m_list->setModel(m_proxy);
    // With this policy Qt sends the customContextMenuRequested signal that showMenu() is connected
    // to below.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_summary = frame.addFooter();

    // activated comes only from the user's choice, so setting the index in code doesn't filter the
    // list.
    connect(m_status, &QComboBox::activated, this, &QuotesListView::filterChanged);
    connect(m_client, &ClientPicker::selectionEdited, this, &QuotesListView::filterChanged);
    connect(m_search, &QLineEdit::textChanged, this, &QuotesListView::filterChanged);
    // The index belongs to the proxy, which passes the role on to the model, so no mapping to the
    // source is needed.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_nav.navigate(Route::quote(index.data(QuoteListModel::IdRole).toUuid()));
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &QuotesListView::showMenu);
    // Changed texts can alter which rows match the search, so the proxy has to filter and sort
    // again.
    connect(m_model, &QuoteListModel::textsChanged, m_proxy, &QSortFilterProxyModel::invalidate);
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) {
        // The model goes first, because refresh() sums up the rows the proxy shows.
        m_model->storeChanged();
        refresh();
    });
    refresh();
}

void QuotesListView::filterChanged() {
    QuoteList::Filter filter;
    const int status = m_status->currentData().toInt();
    if (status >= 0)
        filter.status = QuoteStatus(status);
    filter.clientId = m_client->selection();
    filter.search = m_search->text();
    m_proxy->setFilter(filter);
    refresh();
}

void QuotesListView::refresh() {
    m_summary->setText(QuoteList::summary(m_proxy->shown(), m_store.db()));
    const int hasQuotes = m_store.db().quotes.isEmpty() ? 0 : 1;
    // Builds a new empty state only when the store goes from no quotes to some or back. The
    // starting value of -1 equals neither, so the constructor's refresh() sets the first one.
    if (hasQuotes != m_emptyState) {
        m_emptyState = hasQuotes;
        m_list->setEmptyState(new EmptyResults(QuoteList::emptyWhat(), QuoteList::emptySymbol(),
                                               hasQuotes == 1, QuoteList::emptyHint()));
    }
}

void QuotesListView::runNewItem(NewKind kind) {
    if (kind == NewKind::quote)
        newQuote();
}

void QuotesListView::newQuote() {
    const Quote quote = Quotes::newQuote(m_store, m_client->selection(), std::nullopt, {});
    m_nav.navigate(Route::quote(quote.id));
}

void QuotesListView::duplicate(const QUuid& quoteId) {
    // If no copy comes back, the screen stays where it is.
    if (const auto copy = Quotes::duplicate(m_store, quoteId))
        m_nav.navigate(Route::quote(copy->id));
}

QStringList QuotesListView::menuEntries(const QUuid& quoteId) const {
    const Quote* quote = m_store.db().quotes.byId(quoteId);
    if (!quote)
        return {};
    QStringList entries{quotesListDuplicateEntry};
    if (quote->status() == QuoteStatus::draft)
        entries << quotesListDeleteEntry;
    return entries;
}

// Checks again that deletion is on offer, since the quote may have been sent or removed while its
// menu was open.
void QuotesListView::runMenuEntry(const QUuid& quoteId, const QString& entry) {
    if (entry == quotesListDuplicateEntry)
        duplicate(quoteId);
    else if (entry == quotesListDeleteEntry && menuEntries(quoteId).contains(quotesListDeleteEntry))
        Bin::binQuote(m_store, quoteId);
}

void QuotesListView::showMenu(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    const QUuid id = index.data(QuoteListModel::IdRole).toUuid();
    QMenu menu(this);
    for (const QString& entry : menuEntries(id)) {
        QAction* action = menu.addAction(entry);
        // Keeps the id rather than the index, as the rows can move while the menu is open.
        connect(action, &QAction::triggered, this, [this, id, entry] { runMenuEntry(id, entry); });
    }
    // The position is in the viewport's coordinates, for indexAt() above as well as here.
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
