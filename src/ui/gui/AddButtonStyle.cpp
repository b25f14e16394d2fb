#include "ui/gui/AddButtonStyle.h"

#include <QPainter>

#include "ui/gui/Icons.h"

#include "ui/gui/Theme.h"

#include <QAbstractButton>

namespace {

QString rgba(QColor color, double opacity) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(opacity, 'f', 2));
}

} // namespace

QString AddButtonStyle::styleSheet() {
    // The application colour is the same in light and dark, so the sheet never needs redoing.
    const QColor accent = Theme::accent();
    // Disabled comes last so it wins over pressed. It is grey on a faint grey, not a paler
    // accent: over a dark window a paler accent reads as a darker button that still works.
    const QColor grey(128, 128, 128);
    return QStringLiteral("QAbstractButton { color: white; font-weight: 600; padding: 4px 10px; border: none;"
                          " border-radius: 6px; background-color: %1; }"
                          " QAbstractButton:pressed { background-color: %2; }"
                          " QAbstractButton:disabled { color: %3; background-color: %4; }")
        .arg(rgba(accent, 1), rgba(accent, 0.8), rgba(grey, 1), rgba(grey, 0.22));
}

void AddButtonStyle::apply(QAbstractButton* button) {
    button->setStyleSheet(styleSheet());
    button->setCursor(Qt::PointingHandCursor);
}

void AddButtonStyle::paintRound(QPainter& painter, const QRect& rect, bool down, qreal devicePixelRatio) {
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent();
    if (down)
        fill = Theme::withOpacity(fill, 0.8);
    const QRectF circle = QRectF(rect).adjusted(1, 1, -1, -1);
    Theme::paintRounded(painter, circle, circle.width() / 2, fill);
    const int mark = 12;
    painter.drawPixmap(
        QRect(rect.x() + (rect.width() - mark) / 2, rect.y() + (rect.height() - mark) / 2, mark, mark),
        Icons::tinted(QStringLiteral("plus"), mark, Qt::white, devicePixelRatio));
}
