#include "ui/gui/SymbolView.h"

#include "ui/gui/Icons.h"

#include <QPainter>

SymbolView::SymbolView(const QString& symbol, int size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size) {
    setFixedSize(size, size);
    setAccessibleName(symbol);
}

void SymbolView::paintEvent(QPaintEvent*) {
    // Drawn each time in the palette's colour, so a change of theme needs nothing more.
    QPainter painter(this);
    painter.drawPixmap(
        0, 0, Icons::tinted(m_symbol, m_size, palette().color(QPalette::WindowText), devicePixelRatioF()));
}
