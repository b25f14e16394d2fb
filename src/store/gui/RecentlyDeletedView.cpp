/*
 * Shows the deleted items and turns clicks into bin operations. The model follows the store and
 * feeds the list, the delegate reports which button of a row was clicked, and actionTriggered()
 * passes the row's id to a restore or a purge. Deleting for good asks first, restoring doesn't. A
 * separate row under the list follows the vault's waiting removals, and is updated through a
 * callback rather than through the model.
 */
#include "store/gui/RecentlyDeletedView.h"

#include "store/core/Bin.h"

#include "store/core/BinDisplay.h"
#include "store/core/BinListModel.h"
#include "store/core/LoginVaultAccess.h"
#include "store/core/Store.h"
#include "store/gui/BinRowDelegate.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecentlyDeletedView::RecentlyDeletedView(Store& store, QWidget* parent) : QWidget(parent), m_store(store) {
    ListScreenFrame frame(this, QStringLiteral("Recently deleted"));
    m_empty = new QPushButton(QStringLiteral("Empty"), this);
    connect(m_empty, &QPushButton::clicked, this, &RecentlyDeletedView::emptyBin);
    frame.addToBar(m_empty);

    // The model follows the store itself and tells the list only the rows that changed.
    m_model = new BinListModel(store, this);
    m_list = frame.addList();
    // The list is the delegate's parent because setItemDelegate() doesn't take ownership.
    auto* delegate = new BinRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_emptyState =
        new EmptyListState(BinDisplay::emptyTitle(), QStringLiteral("trash"), BinDisplay::emptyDescription());
    m_list->setEmptyState(m_emptyState);

    // The keyring's wait for what a purge removes shows here, where it was asked: under the list,
    // with its way out.
    m_waitRow = new HeaderBar(this);
    auto* waitLine = new QHBoxLayout(m_waitRow);
    waitLine->setContentsMargins(16, 6, 16, 6);
    m_waiting = new FitLabel(QString(), m_waitRow);
    m_waiting->setColorRole(&Theme::secondary);
    waitLine->addWidget(m_waiting, 1, Qt::AlignVCenter);
    m_stopWaiting = new QPushButton(QStringLiteral("Stop waiting"), m_waitRow);
    Ui::handCursor(m_stopWaiting);
    waitLine->addWidget(m_stopWaiting, 0, Qt::AlignVCenter);
    frame.column()->addWidget(m_waitRow);
    // The vault is looked up at each click and may be null, in which case the click does nothing.
    connect(m_stopWaiting, &QPushButton::clicked, this, [this] {
        if (LoginVaultAccess* vault = m_store.loginVault())
            vault->stopWaiting();
    });
    if (LoginVaultAccess* vault = store.loginVault())
        vault->whenRemovalsWait(this, [this] { showWaiting(); });
    // Sets the first state: removals may already be waiting when the view is made, and otherwise
    // the row has to start hidden.
    showWaiting();

    connect(delegate, &BinRowDelegate::triggered, this, &RecentlyDeletedView::actionTriggered);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &RecentlyDeletedView::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RecentlyDeletedView::rowsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecentlyDeletedView::rowsChanged);
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { m_model->storeChanged(); });
    // Rows already in the model sent no signal to the connections above, so the button's state is
    // set once by hand.
    rowsChanged();
}

void RecentlyDeletedView::showWaiting() {
    const LoginVaultAccess* vault = m_store.loginVault();
    const QList<LoginVaultAccess::Removal> waiting =
        vault ? vault->waitingRemovals() : QList<LoginVaultAccess::Removal>();
    // The old text stays when nothing waits, which is harmless to the display as the row is
    // hidden; waitingText() checks for that.
    if (!waiting.isEmpty())
        m_waiting->setText(BinDisplay::removalWait(waiting));
    m_waitRow->setVisible(!waiting.isEmpty());
}

bool RecentlyDeletedView::isWaiting() const {
    // isVisibleTo() asks whether the row would show if this view did, so the answer holds while
    // the view itself is hidden. isVisible() would be false then.
    return m_waitRow->isVisibleTo(this);
}

QString RecentlyDeletedView::waitingText() const {
    return isWaiting() ? m_waiting->text() : QString();
}

void RecentlyDeletedView::rowsChanged() {
    m_empty->setEnabled(m_model->rowCount() > 0);
}

void RecentlyDeletedView::actionTriggered(const QModelIndex& index, int action) {
    // From here on the item goes by its id, not its row, as rows can move or vanish while a
    // confirmation is open.
    const QUuid id = index.data(BinListModel::IdRole).toUuid();
    if (action == BinRowDelegate::restore)
        restoreItem(id);
    else if (action == BinRowDelegate::purge)
        purgeItem(id);
}

void RecentlyDeletedView::restoreItem(const QUuid& id) {
    // A restore that fails is reported through the store's last error; the view shows no message
    // itself.
    if (!Bin::restore(m_store, id))
        m_store.setLastError(BinDisplay::restoreFailed());
}

void RecentlyDeletedView::purgeItem(const QUuid& id) {
    // Null when the item has left the bin since the click; then nothing is asked or deleted. The
    // item only words the question, and the purge afterwards uses the id.
    const BinItem* item = m_store.db().bin.byId(id);
    if (item &&
        Ui::confirm(this, BinDisplay::purgeMessage(*item), BinDisplay::purgeInfo(), QStringLiteral("Delete")))
        Bin::purge(m_store, id);
}

void RecentlyDeletedView::emptyBin() {
    // Counted before the question opens, for its text. A count of 0 still asks, but confirming
    // then does nothing.
    const int count = int(m_store.db().bin.size());
    if (Ui::confirm(this, BinDisplay::emptyMessage(), BinDisplay::emptyInfo(count),
                    QStringLiteral("Empty")) &&
        count > 0)
        Bin::emptyBin(m_store);
}
