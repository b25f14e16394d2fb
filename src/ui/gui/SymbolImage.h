#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Symbols the kit's screens need beyond the shared icon table: the table's icon when it knows
// the symbol, else a drawing of our own.
namespace SymbolImage {

// Whether the shared icon table or this module can draw the symbol.
bool known(const QString& symbol);

// The symbol in one colour, `size` logical pixels square. Filled symbols ("….fill") keep a
// white mark on the coloured shape.
// Made once per symbol, size, colour and pixel ratio, and shared.
QPixmap tinted(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1);
// The same drawing as an icon, made once too: an icon made anew for each paint would have the
// style draw and keep its pixmap again under a new key.
QIcon icon(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1);

} // namespace SymbolImage
