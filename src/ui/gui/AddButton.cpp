#include "ui/gui/AddButton.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QPainter>

namespace {
constexpr int side = 22;
constexpr int mark = 12;
} // namespace

AddButton::AddButton(const QString& label, QWidget* parent) : QToolButton(parent) {
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(side, side);
    Ui::handCursor(this);
}

void AddButton::paintEvent(QPaintEvent*) {
    paintRound(this);
}

void AddButton::paintRound(QAbstractButton* button) {
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent();
    if (button->isDown())
        fill = Theme::withOpacity(fill, 0.8);
    const QRectF circle = QRectF(button->rect()).adjusted(1, 1, -1, -1);
    Theme::paintRounded(painter, circle, circle.width() / 2, fill);
    painter.drawPixmap(QRect((button->width() - mark) / 2, (button->height() - mark) / 2, mark, mark),
                       Icons::tinted(QStringLiteral("plus"), mark, Qt::white, button->devicePixelRatioF()));
}
