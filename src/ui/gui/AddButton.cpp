/*
 * A fixed-size button that paints itself through AddButtonStyle. No text is drawn, so the label
 * reaches the user as the tooltip and assistive tools as the accessible name.
 */
#include "ui/gui/AddButton.h"

#include "ui/gui/AddButtonStyle.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QPainter>

AddButton::AddButton(const QString& label, QWidget* parent) : QToolButton(parent) {
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(side, side);
    Ui::handCursor(this);
}

void AddButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRound(painter, this);
}

void AddButton::paintRound(QPainter& painter, const QAbstractButton* button) {
    AddButtonStyle::paintRound(painter, button->rect(), button->isDown(), button->devicePixelRatioF());
}
