#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

class QPalette;

// An icon of the symbol table tinted with a colour of the palette shown when it is painted, so a
// button's icon follows a theme switch without being set again. The disabled look takes the
// colour from the palette's disabled group.
namespace ThemedIcon {

using ColourOf = std::function<QColor(const QPalette&)>;

QIcon make(const QString& symbol, ColourOf colour);

} // namespace ThemedIcon
