#pragma once

#include <QColor>
#include <QString>

// Colours as "#RRGGBB" text, as typed by the user and stored in the workspace (brand colour,
// accent override). Reading never fails; writing rounds so a colour survives any number of
// round trips unchanged.
namespace HexColor {

// The colour used for any text that is not a readable hexadecimal number.
inline constexpr quint32 fallback = 0x4F46E5;

// The 24-bit RGB value of the text: "#" anywhere ignored, three digits doubled, only the lowest
// 24 bits kept; `fallback` when unreadable.
quint32 value(const QString& text);

// The opaque sRGB colour of `value(text)`.
QColor color(const QString& text);

// "#" and six upper-case hexadecimal digits, each component rounded to the nearest step.
// A colour that cannot be expressed in sRGB gives the indigo "#5856D6".
QString hex(const QColor& color);

// The application colour: TAMREL_ACCENT when set and not empty, else #0682E2; read once.
QColor accent();

} // namespace HexColor
