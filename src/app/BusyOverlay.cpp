/*
 * Dims the parent widget and draws a centred card with one line of text. The constructor uses the
 * parent at once, so it must not be null. The overlay starts hidden and keeps to the parent's size
 * by filtering its resize events.
 */
#include "BusyOverlay.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>

BusyOverlay::BusyOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

void BusyOverlay::setText(const QString& text) {
    m_text = text;
    update();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 70));
    QFont f = Theme::font(Theme::TextStyle::headline, font());
    painter.setFont(f);
    const QFontMetrics metrics(f);
    // The card is 48 wider than its text but stays 40 narrower than the overlay; text that no
    // longer fits is elided below, leaving 12 on either side.
    const QSize box(qMin(width() - 40, metrics.horizontalAdvance(m_text) + 48), metrics.height() + 32);
    const QRectF card(QPointF((width() - box.width()) / 2.0, (height() - box.height()) / 2.0), box);
    Theme::paintRounded(painter, card, 12, palette().color(QPalette::Window), Theme::separator(palette()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(card, Qt::AlignCenter, metrics.elidedText(m_text, Qt::ElideRight, int(card.width()) - 24));
}
