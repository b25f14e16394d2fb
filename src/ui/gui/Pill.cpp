#include "ui/gui/Pill.h"

#include "ui/gui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double dot = 6;
constexpr double gap = 4;
constexpr double sidePadding = 8;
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
    const double width = sidePadding + dot + gap + metrics.horizontalAdvance(text) + sidePadding;
    const double height = topPadding + qMax(dot, metrics.height()) + topPadding;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF shown = QSizeF(sizeHint()).boundedTo(size());
    painter.setClipRect(QRectF(QPointF(0, 0), shown));
    paint(painter, QPointF(0, 0), m_text, m_color, palette());
}

void Pill::paint(QPainter& painter, const QPointF& topLeft, const QString& text, const QColor& color,
                 const QPalette& palette) {
    painter.save();
    painter.translate(topLeft);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(sizeFor(text)));
    Theme::paintRounded(painter, box, box.height() / 2, Theme::withOpacity(color, 0.18));

    const double centreY = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(sidePadding, centreY - dot / 2, dot, dot));

    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(Theme::appText(palette));
    const QRectF textBox(sidePadding + dot + gap, 0, box.width() - sidePadding - dot - gap, box.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void Pill::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
