/*
 * Draws a button as an underlined link and sizes it from the same font metrics and icon room. The
 * preferred size fits the whole text, while painting shortens the text to the width the layout
 * really gives.
 */
#include "ui/gui/AppLink.h"

#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>

AppLink::AppLink(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the link, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

namespace {
constexpr int appLinkIconGap = 4;
}

int AppLink::iconRoom() const {
    return icon().isNull() ? 0 : iconSize().width() + appLinkIconGap;
}

QSize AppLink::sizeHint() const {
    const QFontMetricsF metrics(font());
    // paintEvent subtracts the same 2 pixels, so at this height the text starts within half a
    // pixel of the top; change both together.
    const int height = int(std::ceil(metrics.height())) + 2;
    return {iconRoom() + int(std::ceil(metrics.horizontalAdvance(text()))),
            icon().isNull() ? height : std::max(height, iconSize().height())};
}

QSize AppLink::minimumSizeHint() const {
    constexpr int readable = 10;
    const QSize whole = sizeHint();
    if (text().size() <= readable)
        return whole;
    const QFontMetricsF metrics(font());
    const double start = metrics.horizontalAdvance(text().left(readable) + QChar(0x2026));
    // Capped at the whole width, since cutting an eleven-character text that ends in a narrow
    // letter can make it wider: the ellipsis may take more room than the letter.
    return {std::min(whole.width(), iconRoom() + int(std::ceil(start))), whole.height()};
}

void AppLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    const int x = iconRoom();
    // The text sits at the top; with a taller icon both are centred on one line.
    const double top = std::max(0.0, (height() - metrics.height() - 2) / 2);
    if (x > 0) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(0, (height() - size.height()) / 2, size.width(), size.height()),
                     Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    painter.setPen(Theme::appText(palette()));
    // Held narrower than its text (a long name in a header), it ends with an ellipsis.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - x);
    painter.drawText(QRectF(x, top, width() - x, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    // Measured down from the baseline, and at least one pixel below it whatever the font reports.
    const double underlineY = top + metrics.ascent() + qMax(1.0, metrics.underlinePos());
    painter.fillRect(QRectF(x, underlineY, qMin<double>(width() - x, metrics.horizontalAdvance(shown)), 1),
                     Theme::withOpacity(Theme::secondary(palette()), 0.6));
}
