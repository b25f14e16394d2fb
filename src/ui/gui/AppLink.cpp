#include "ui/gui/AppLink.h"

#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

AppLink::AppLink(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize AppLink::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())) + 2};
}

QSize AppLink::minimumSizeHint() const {
    constexpr int readable = 10;
    const QSize whole = sizeHint();
    if (text().size() <= readable)
        return whole;
    const QFontMetricsF metrics(font());
    const double start = metrics.horizontalAdvance(text().left(readable) + QChar(0x2026));
    return {std::min(whole.width(), int(std::ceil(start))), whole.height()};
}

void AppLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    painter.setPen(Theme::appText(palette()));
    // Held narrower than its text (a long name in a header), it ends with an ellipsis.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width());
    painter.drawText(QRectF(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     shown);
    const double underlineY = metrics.ascent() + qMax(1.0, metrics.underlinePos());
    painter.fillRect(QRectF(0, underlineY, qMin<double>(width(), metrics.horizontalAdvance(shown)), 1),
                     Theme::withOpacity(Theme::secondary(palette()), 0.6));
}
