#include "store/gui/RecentlyDeletedView.h"

#include "ui/gui/EmptyListState.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/PageTitle.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "store/core/BinDisplay.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int iconWidth = 22;
} // namespace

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

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    m_list->setBackgroundRole(QPalette::Base);
    m_scroll->viewport()->setBackgroundRole(QPalette::Base);
    m_column = new QVBoxLayout(m_list);
    m_column->setContentsMargins(16, 8, 16, 8);
    m_column->setSpacing(0);
    m_scroll->setWidget(m_list);
    page->addWidget(m_scroll, 1);

    connect(&store, &Store::changed, this, &RecentlyDeletedView::storeChanged);
    refresh();
}

void RecentlyDeletedView::showEvent(QShowEvent* event) {
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

void RecentlyDeletedView::storeChanged() {
    // Hidden screens catch up when they are shown again.
    if (isVisible())
        refresh();
    else
        m_stale = true;
}

void RecentlyDeletedView::refresh() {
    m_stale = false;
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
    m_emptyState = nullptr;

    const QList<BinItem> items = BinDisplay::sorted(m_store.db().bin);
    m_empty->setEnabled(!items.isEmpty());
    if (items.isEmpty()) {
        m_emptyState = new EmptyListState(BinDisplay::emptyTitle(), QStringLiteral("trash"),
                                          BinDisplay::emptyDescription(), m_list);
        m_column->addWidget(m_emptyState);
    }
    for (const BinItem& item : items) {
        QWidget* row = makeRow(item);
        m_rows.append(row);
        m_column->addWidget(row);
    }
    m_column->addStretch(1);
}

QWidget* RecentlyDeletedView::makeRow(const BinItem& item) {
    auto* row = new QWidget(m_list);
    row->setObjectName(item.id.toString(QUuid::WithoutBraces));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(10);

    auto* icon = new QLabel(row);
    icon->setFixedWidth(iconWidth);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(
        SymbolImage::tinted(BinDisplay::kindSymbol(item.kind), 18, Theme::accent(), devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new FitLabel(item.title, row);
    title->setObjectName(QStringLiteral("title"));
    title->setTextStyle(Theme::TextStyle::body, QFont::Medium);
    title->setMaxLines(1);
    texts->addWidget(title);
    auto* detail = new FitLabel(BinDisplay::detailLine(item), row);
    detail->setObjectName(QStringLiteral("detail"));
    detail->setTextStyle(Theme::TextStyle::caption);
    detail->setColorRole(&Theme::secondary);
    detail->setMaxLines(1);
    texts->addWidget(detail);
    layout->addLayout(texts, 1);

    auto* left = new FitLabel(BinDisplay::daysLeft(item, Clock::now()), row);
    left->setObjectName(QStringLiteral("daysLeft"));
    left->setTextStyle(Theme::TextStyle::caption);
    left->setColorRole(&Theme::secondary);
    left->setMaxLines(1);
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(left, 0, Qt::AlignVCenter);

    auto* restore = new QPushButton(QStringLiteral("Restore"), row);
    restore->setObjectName(QStringLiteral("restore"));
    const QUuid id = item.id;
    connect(restore, &QPushButton::clicked, this, [this, id] { restoreItem(id); });
    layout->addWidget(restore, 0, Qt::AlignVCenter);

    auto* purge = new QToolButton(row);
    purge->setObjectName(QStringLiteral("purge"));
    purge->setAutoRaise(true);
    purge->setIcon(QIcon(
        SymbolImage::tinted(QStringLiteral("trash"), 16, Theme::secondary(palette()), devicePixelRatioF())));
    purge->setToolTip(QStringLiteral("Delete for good"));
    purge->setAccessibleName(QStringLiteral("Delete for good"));
    Ui::handCursor(purge);
    connect(purge, &QToolButton::clicked, this, [this, item] { purgeItem(item); });
    layout->addWidget(purge, 0, Qt::AlignVCenter);
    return row;
}

void RecentlyDeletedView::restoreItem(const QUuid& id) {
    if (!Bin::restore(m_store, id))
        m_store.setLastError(BinDisplay::restoreFailed());
}

void RecentlyDeletedView::purgeItem(const BinItem& item) {
    if (Ui::confirm(this, BinDisplay::purgeMessage(item), BinDisplay::purgeInfo(), QStringLiteral("Delete")))
        Bin::purge(m_store, item.id);
}

void RecentlyDeletedView::emptyBin() {
    const QList<BinItem> items = BinDisplay::sorted(m_store.db().bin);
    const int count = int(items.size());
    if (!Ui::confirm(this, BinDisplay::emptyMessage(), BinDisplay::emptyInfo(count),
                     QStringLiteral("Empty")) ||
        count == 0)
        return;
    Bin::emptyBin(m_store);
}
