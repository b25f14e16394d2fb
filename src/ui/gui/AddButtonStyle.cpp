#include "ui/gui/AddButtonStyle.h"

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
    // Disabled comes last so it wins over pressed.
    return QStringLiteral("QAbstractButton { color: white; font-weight: 600; padding: 4px 10px; border: none;"
                          " border-radius: 6px; background-color: %1; }"
                          " QAbstractButton:pressed { background-color: %2; }"
                          " QAbstractButton:disabled { color: white; background-color: %3; }")
        .arg(rgba(accent, 1), rgba(accent, 0.8), rgba(accent, 0.45));
}

void AddButtonStyle::apply(QAbstractButton* button) {
    button->setStyleSheet(styleSheet());
    button->setCursor(Qt::PointingHandCursor);
}
