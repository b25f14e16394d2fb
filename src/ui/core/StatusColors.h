#pragma once

#include <QColor>

class QPalette;

// The named colours of statuses, warnings and marks: pills, row texts, symbols. Each has a light
// and a dark value, the system colours of each appearance: on a dark window the brighter variant
// keeps its contrast.
enum class StatusColor {
    grey,
    blue,
    teal,
    green,
    orange,
    amber, // money still to recharge
    red,
    purple,
    yellow,
    errorText,  // a problem written out in a sheet: a red dark enough to read as text
    successText // a success written out: a green dark enough to read as text
};

namespace StatusColors {

QColor light(StatusColor color);
QColor dark(StatusColor color);

// Whether the palette is a dark appearance: its window darker than mid grey.
bool isDark(const QPalette& palette);

// The value for a palette: the dark one on a dark window.
QColor of(StatusColor color, const QPalette& palette);

// The value for the application's palette as it is now, for a model handing a view its colour.
QColor current(StatusColor color);

} // namespace StatusColors
