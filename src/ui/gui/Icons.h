#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The one place that turns the symbol names screens use ("doc.text", "folder", …) into icons:
// the desktop's icon theme first, then a small drawing bundled with the program.
namespace Icons {

// Every symbol in the table.
QStringList symbols();

// The freedesktop theme names tried for a symbol, best first; empty for an unknown symbol.
QStringList themeNames(const QString& symbol);

// Whether a drawing of the symbol is bundled.
bool hasBundled(const QString& symbol);

// The symbol's icon; a generic question-mark drawing for a symbol not in the table.
QIcon icon(const QString& symbol);

// The icon drawn in one colour (as symbols are), `size` logical pixels square.
QPixmap tinted(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1);

} // namespace Icons
