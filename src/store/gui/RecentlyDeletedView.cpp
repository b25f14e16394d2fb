#include "store/gui/RecentlyDeletedView.h"

#include "store/core/Bin.h"

#include "store/core/BinDisplay.h"
#include "store/core/BinListModel.h"
#include "store/core/Store.h"
#include "store/gui/BinRowDelegate.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecentlyDeletedView::RecentlyDeletedView(Store& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setWindowTitle(QStringLiteral("Recently deleted"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new HeaderBar(this);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(0, 0, 12, 0);
    bar->addWidget(new PageTitle(QStringLiteral("Recently deleted"), nullptr, header), 1);
    m_empty = new QPushButton(QStringLiteral("Empty"), header);
    connect(m_empty, &QPushButton::clicked, this, &RecentlyDeletedView::emptyBin);
    bar->addWidget(m_empty);
    page->addWidget(header);

    // The model follows the store itself and tells the list only the rows that changed.
    m_model = new BinListModel(store, this);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 8, 16, 8));
    auto* delegate = new BinRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_emptyState =
        new EmptyListState(BinDisplay::emptyTitle(), QStringLiteral("trash"), BinDisplay::emptyDescription());
    m_list->setEmptyState(m_emptyState);
    page->addWidget(m_list, 1);

    connect(delegate, &BinRowDelegate::triggered, this, &RecentlyDeletedView::actionTriggered);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &RecentlyDeletedView::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &RecentlyDeletedView::rowsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecentlyDeletedView::rowsChanged);
    rowsChanged();
}

void RecentlyDeletedView::rowsChanged() {
    m_empty->setEnabled(m_model->rowCount() > 0);
}

void RecentlyDeletedView::actionTriggered(const QModelIndex& index, int action) {
    const QUuid id = index.data(BinListModel::IdRole).toUuid();
    if (action == BinRowDelegate::restore)
        restoreItem(id);
    else if (action == BinRowDelegate::purge)
        purgeItem(id);
}

void RecentlyDeletedView::restoreItem(const QUuid& id) {
    if (!Bin::restore(m_store, id))
        m_store.setLastError(BinDisplay::restoreFailed());
}

void RecentlyDeletedView::purgeItem(const QUuid& id) {
    const BinItem* item = m_store.db().bin.byId(id);
    if (item &&
        Ui::confirm(this, BinDisplay::purgeMessage(*item), BinDisplay::purgeInfo(), QStringLiteral("Delete")))
        Bin::purge(m_store, id);
}

void RecentlyDeletedView::emptyBin() {
    const int count = int(m_store.db().bin.size());
    if (Ui::confirm(this, BinDisplay::emptyMessage(), BinDisplay::emptyInfo(count),
                    QStringLiteral("Empty")) &&
        count > 0)
        Bin::emptyBin(m_store);
}
