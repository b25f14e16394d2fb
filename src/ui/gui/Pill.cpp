/*
 * Draws a coloured dot and a caption in a tinted capsule, either as a widget or straight onto a
 * delegate's painter. Both ways share sizeFor for the measurements and the rectangle overload of
 * paint for the drawing, so a pill in a list row matches the widget.
 */
#include "ui/gui/Pill.h"

#include "ui/gui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double dot = 6;
constexpr double pillGap = 4;
constexpr double pillSidePadding = 8;
constexpr double topPadding = 2;
} // namespace

Pill::Pill(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Pill::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Pill::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Built from the application's font, not the widget's, so the static measuring and painting agree
// without a widget at hand.
QFont Pill::textFont() {
    QFont styled = Theme::font(Theme::TextStyle::caption, QApplication::font());
    styled.setWeight(QFont::DemiBold);
    return styled;
}

QSize Pill::sizeHint() const {
    return sizeFor(m_text);
}

QSize Pill::sizeFor(const QString& text) {
    const QFontMetricsF metrics(textFont());
    // Text 40.5 wide gives 8 + 6 + 4 + 40.5 + 8 = 66.5, rounded up to 67 so that the text isn't
    // cut.
    const double width = pillSidePadding + dot + pillGap + metrics.horizontalAdvance(text) + pillSidePadding;
    const double height = topPadding + qMax(dot, metrics.height()) + topPadding;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A widget given more room than its hint still paints the pill at its own size, in the top
    // left corner; one given less shrinks the box.
    paint(painter, QRectF(QPointF(0, 0), QSizeF(sizeHint()).boundedTo(size())), m_text, m_color, palette());
}

void Pill::paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                 const QPalette& palette) {
    paint(painter, QRectF(topLeft, QSizeF(sizeFor(text))), text, color, palette);
}

void Pill::paint(QPainter& painter, const QRectF& box, const QString& text, const QColor& color,
                 const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height makes the ends full semicircles.
    Theme::paintRounded(painter, box, box.height() / 2, Theme::withOpacity(color, 0.18));

    const double centreY = box.top() + box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(box.left() + pillSidePadding, centreY - dot / 2, dot, dot));

    painter.setFont(textFont());
    painter.setPen(Theme::appText(palette));
    // The box runs on through the right-hand padding, which leaves the text some slack.
    const QRectF textBox(box.left() + pillSidePadding + dot + pillGap, box.top(),
                         box.width() - pillSidePadding - dot - pillGap, box.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void Pill::changeEvent(QEvent* event) {
    // The size follows the font's metrics, so the layout has to ask for the hint again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
