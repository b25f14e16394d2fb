#include "dashboard/gui/TileButton.h"

#include "ui/gui/StatTile.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QPainter>
#include <QVBoxLayout>

TileButton::TileButton(StatTile* tile, QWidget* parent) : QAbstractButton(parent), m_tile(tile) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tile);
    // Clicks on the tile's labels reach the button.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(tile->title());
    setAccessibleName(tile->title());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Ui::handCursor(this);
}

void TileButton::paintEvent(QPaintEvent*) {
    // The tile paints itself; the button adds only the keyboard focus ring.
    if (!hasFocus())
        return;
    QPainter painter(this);
    Theme::paintRounded(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, Qt::transparent,
                        Theme::accent());
}
