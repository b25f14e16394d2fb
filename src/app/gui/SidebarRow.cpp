/*
 * Draws a sidebar row entirely by hand on top of a plain button, which supplies the click
 * handling. The setters only store state and ask for a repaint; paintEvent then reads the
 * selection, the hover state and the badge together. It works inwards from both edges: the symbol
 * moves the left limit, the badge moves the right one, and the title gets what remains.
 */
#include "app/gui/SidebarRow.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QPainter>

namespace {
constexpr int symbolFrame = 20;
constexpr int sidebarRowSymbolSize = 15;
} // namespace

SidebarRow::SidebarRow(SidebarItem item, QWidget* parent) : QAbstractButton(parent), m_item(item) {
    setText(SidebarItems::title(item));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    Ui::handCursor(this);
}

void SidebarRow::setSelected(bool selected) {
    // The sidebar calls this on its whole set of rows at each navigation change, so the early
    // return limits repainting to the rows that really switch.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QString SidebarRow::badgeText() const {
    return m_badge && *m_badge >= 1 ? QString::number(*m_badge) : QString();
}

void SidebarRow::setBadge(std::optional<int> count) {
    if (count == m_badge)
        return;
    m_badge = count;
    update();
}

QSize SidebarRow::sizeHint() const {
    // The symbol's frame is 20 wide, not 20 high: the row is its line and 5 above and below, so
    // every row and the footer's card fit a laptop's first window.
    return {180, qMax(sidebarRowSymbolSize, fontMetrics().height()) + 10};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    if (m_selected)
        Theme::paintRounded(painter, QRectF(rect()), 6, Theme::accent());
    else if (underMouse())
        Theme::paintRounded(painter, QRectF(rect()), 6, Theme::withOpacity(Theme::secondary(pal), 0.10));

    const QColor symbolColour = m_selected ? QColor(Qt::white) : Theme::accent();
    const QColor titleColour = m_selected ? QColor(Qt::white) : pal.color(QPalette::WindowText);
    int x = 8;
    const QPixmap symbol =
        Icons::tinted(SidebarItems::symbol(m_item), sidebarRowSymbolSize, symbolColour, devicePixelRatioF());
    // The symbol is centred in its frame: (20 - 15) / 2 is 2 in whole numbers, so it starts at x =
    // 10. The title then starts at 8 + 20 + 8 = 36.
    painter.drawPixmap(x + (symbolFrame - sidebarRowSymbolSize) / 2, (height() - sidebarRowSymbolSize) / 2,
                       symbol);
    x += symbolFrame + 8;

    int right = width() - 8;
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        QFont small = Theme::font(Theme::TextStyle::caption, font());
        small.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(small);
        const int w = metrics.horizontalAdvance(badge) + 12;
        const int h = metrics.height() + 2;
        const QRectF capsule(right - w, (height() - h) / 2.0, w, h);
        Theme::paintRounded(painter, capsule, h / 2.0,
                            m_selected ? Theme::withOpacity(Qt::white, 0.25)
                                       : Theme::withOpacity(Theme::secondary(pal), 0.20));
        painter.setFont(small);
        painter.setPen(m_selected ? QColor(Qt::white) : Theme::secondary(pal));
        painter.drawText(capsule, Qt::AlignCenter, badge);
        // The title must end before the capsule. In a row 210 wide, a badge text 14 wide gives a
        // capsule 26 wide from 176 to 202, and the title may run from 36 to 172.
        right -= w + 4;
    }

    painter.setFont(font());
    painter.setPen(titleColour);
    // In a very narrow row the badge can pass the title's start; the lower bound of 0 keeps the
    // width from going negative.
    const QRect titleRect(x, 0, qMax(0, right - x), height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width()));
}
