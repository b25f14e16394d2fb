/*
 * A 22-pixel square button whose menu, owned by the button, opens at once on a press. Painting
 * bypasses the base class, so no menu arrow is drawn over the plus.
 */
#include "ui/gui/AddMenu.h"

#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Ui.h"

#include <QMenu>
#include <QPainter>

namespace {
constexpr int side = 22;
} // namespace

AddMenu::AddMenu(const QString& label, QWidget* parent) : QToolButton(parent), m_menu(new QMenu(this)) {
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(side, side);
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    Ui::handCursor(this);
}

void AddMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AddButtonStyle::paintRound(painter, rect(), isDown(), devicePixelRatioF());
}
