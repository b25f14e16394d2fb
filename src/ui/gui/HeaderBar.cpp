/*
 * Paints a fixed-height bar in the window colour, made slightly lighter on a dark palette and
 * slightly darker on a light one.
 */
#include "ui/gui/HeaderBar.h"

#include "ui/gui/Theme.h"

#include <QPainter>

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContentsMargins(0, 6, 0, 7);
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(rect(), Theme::withOpacity(
                                 Theme::isDark(palette()) ? window.lighter(112) : window.darker(103), 0.92));
    // Drawn last, because the fill covers this row too.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::separator(palette()));
}
