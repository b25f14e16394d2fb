/*
 * Paints a line one pixel high, reading its colour at each paint.
 */
#include "ui/gui/Divider.h"

#include "ui/gui/Theme.h"

#include <QPainter>

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::separator(palette()));
}
