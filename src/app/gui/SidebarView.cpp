/*
 * Builds the left column and keeps it in step with the navigation model and the store. A click
 * changes only the navigation model; the highlighted row follows from the model's signals, so
 * navigation started elsewhere shows here too. Each store change refreshes the badges it touches
 * and then the footer. The constructor runs the same refreshes once at its end, because the
 * signals report only later changes.
 */
#include "app/gui/SidebarView.h"

#include "app/gui/BrandMark.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/ThemeButton.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "time/gui/TimerBar.h"

#include "settings/core/TamrelTeams.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// "Search" with its shortcut, on a soft rounded background.
class SearchButton : public QAbstractButton {
public:
    explicit SearchButton(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("Search"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Ui::handCursor(this);
    }
    // The same height rule as SidebarRow, so the button lines up with the rows below it.
    QSize sizeHint() const override { return {180, qMax(15, fontMetrics().height()) + 10}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor secondary = Theme::secondary(palette());
        Theme::paintRounded(painter, QRectF(rect()), 6,
                            Theme::withOpacity(secondary, isDown() ? 0.18 : 0.10));
        painter.drawPixmap(
            8 + 2, (height() - 15) / 2,
            Icons::tinted(QStringLiteral("magnifyingglass"), 15, secondary, devicePixelRatioF()));
        painter.setPen(secondary);
        // The text starts at 36, level with the row titles.
        painter.drawText(QRect(8 + 20 + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setFont(Theme::font(Theme::TextStyle::caption, font()));
        painter.setPen(Theme::withOpacity(palette().color(QPalette::WindowText), 0.3));
        painter.drawText(rect().adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Ctrl+K"));
    }
};
} // namespace

SidebarView::SidebarView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    setMinimumWidth(190);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(6, 10, 6, 6);
    rows->setSpacing(2);

    m_search = new SearchButton(list);
    connect(m_search, &QAbstractButton::clicked, this, [this] { m_nav.setSearching(true); });
    rows->addWidget(m_search);
    rows->addSpacing(3);

    for (const SidebarItems::Section& section : SidebarItems::sections()) {
        if (!section.title.isEmpty()) {
            auto* heading = new QLabel(section.title, list);
            heading->setTextFormat(Qt::PlainText);
            QFont f = Theme::font(Theme::TextStyle::caption, font());
            f.setWeight(QFont::DemiBold);
            heading->setFont(f);
            heading->setContentsMargins(8, 12, 0, 3);
            heading->setForegroundRole(QPalette::PlaceholderText);
            rows->addWidget(heading);
        }
        for (SidebarItem item : section.items) {
            auto* row = new SidebarRow(item, list);
            m_rows.insert(item, row);
            // The item is captured by value, since the loop variable is gone by the time a click
            // arrives.
            connect(row, &QAbstractButton::clicked, this, [this, item] { m_nav.choose(item); });
            rows->addWidget(row);
        }
    }
    // Takes up the spare height, so the rows keep together at the top when the list is shorter
    // than the scroll area.
    rows->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both fills are turned off so that the column's own background shows through.
    // QScrollArea::setWidget turns the list's fill on, so this has to come after it.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // The footer stays pinned at the bottom of the column.
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(10, 10, 10, 10);
    footer->setSpacing(8);
    m_teamsCard = new TeamsCard(m_store, this);
    // isHidden rather than isVisible: the window is not on screen yet, so isVisible would be false
    // whatever the card had decided. It is read before fitFooter first changes the card's
    // visibility.
    m_cardOffered = !m_teamsCard->isHidden();
    footer->addWidget(m_teamsCard);
    m_timerBar = new TimerBar(store, this);
    footer->addWidget(m_timerBar);
    footer->addWidget(new ThemeButton(this), 0, Qt::AlignLeft);
    footer->addSpacing(6);
    footer->addWidget(new BrandMark(this), 0, Qt::AlignLeft);
    column->addLayout(footer);

    connect(&m_nav, &NavModel::selectionChanged, this, &SidebarView::refreshSelection);
    connect(&m_nav, &NavModel::pathChanged, this, &SidebarView::refreshSelection);
    connect(&m_store, &Store::changed, this, [this] {
        refreshBadges(m_store.lastChange());
        fitFooter();
    });
    refreshSelection();
    refreshBadges(StoreChange::everything());
    fitFooter();
}

// Acts only when the timer starts or stops. m_timing begins empty, which equals neither true nor
// false, so the first call always gets past the comparison when the card was offered. A card that
// hid itself when made is never shown from here.
void SidebarView::fitFooter() {
    const bool timing = m_store.db().timer.has_value();
    if (!m_cardOffered || m_timing == timing)
        return;
    m_timing = timing;
    // A card closed for good stays closed.
    const QSettings settings;
    m_teamsCard->setVisible(!timing && !TamrelTeams::dismissed(settings));
}

QSize SidebarView::sizeHint() const {
    return {210, QWidget::sizeHint().height()};
}

void SidebarView::refreshSelection() {
    const SidebarItem shown = m_nav.shownSection();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(it.key() == shown);
}

// Skips rows whose data the change did not touch, unless the day has turned. On the first call
// m_badgeDay is still an invalid date, so it counts as a turn and fills in the whole set of
// badges. Later a new day is noticed at the first store change after midnight.
void SidebarView::refreshBadges(const StoreChange& change) {
    // Overdue counts also move with the day.
    const QDate today = Clock::now().toLocalTime().date();
    const bool dayTurned = today != m_badgeDay;
    m_badgeDay = today;
    // An invoice can become overdue without being edited, so answers remembered from another day
    // cannot be reused.
    if (dayTurned)
        m_overdue.clear();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!dayTurned && !change.touches(SidebarItems::badgeReads(it.key())))
            continue;
        if (it.key() != SidebarItem::invoices) {
            it.value()->setBadge(SidebarItems::badge(it.key(), m_store.db()));
            continue;
        }
        // Only invoices edited since the last count are looked at again.
        m_overdue.update(m_store.db().invoices,
                         [now = Clock::now()](const Invoice& invoice) { return invoice.isOverdue(now); });
        // The memo holds one true or false per invoice, and the badge is the number of true ones:
        // five invoices with two overdue give 2. A count of 0 is passed on as it is, and the row
        // then draws no badge.
        it.value()->setBadge(int(m_overdue.values().count(true)));
    }
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    // The factors are percentages: 115 divides the colour's brightness by 1.15 and 104 by 1.04, so
    // the column stands out from the window more strongly in a dark theme.
    painter.fillRect(rect(), Theme::isDark(palette()) ? window.darker(115) : window.darker(104));
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Theme::separator(palette()));
}
