#include "ui/gui/AddMenu.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QMenu>
#include <QPainter>

namespace {
constexpr int side = 22;
constexpr int mark = 12;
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
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent();
    if (isDown())
        fill = Theme::withOpacity(fill, 0.8);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    Theme::paintRounded(painter, circle, circle.width() / 2, fill);
    painter.drawPixmap(QRect((width() - mark) / 2, (height() - mark) / 2, mark, mark),
                       Icons::tinted(QStringLiteral("plus"), mark, Qt::white, devicePixelRatioF()));
}
