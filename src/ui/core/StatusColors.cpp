/*
 * Resolves a named status colour to the value for a light or dark appearance. A table holds one
 * pair per enumerator, indexed by the enumerator's value, and the lightness of a palette's window
 * colour picks the side. The palette is the caller's or the application's own at the time of the
 * call.
 */
#include "ui/core/StatusColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct StatusShades {
    QRgb light;
    QRgb dark;
};

// In StatusColor's order: the system colours of the light and the dark appearance.
constexpr std::array<StatusShades, 11> statusShades{{
    {0x8E8E93, 0x8E8E93}, // grey
    {0x007AFF, 0x0A84FF}, // blue
    {0x30B0C7, 0x40C8E0}, // teal
    {0x34C759, 0x30D158}, // green
    {0xFF9500, 0xFF9F0A}, // orange
    {0xF59E0B, 0xFBBF24}, // amber
    {0xFF3B30, 0xFF453A}, // red
    {0xAF52DE, 0xBF5AF2}, // purple
    {0xFFCC00, 0xFFD60A}, // yellow
    {0xD72C2C, 0xFF6961}, // errorText
    {0x28A745, 0x30D158}, // successText
}};
// Checks the count, not the order: successText is 10, so 11 rows are needed, each at its
// enumerator's position.
static_assert(statusShades.size() == std::size_t(StatusColor::successText) + 1);

StatusShades statusShadesOf(StatusColor color) {
    return statusShades.at(std::size_t(color));
}

} // namespace

QColor StatusColors::light(StatusColor color) {
    return QColor(statusShadesOf(color).light);
}

QColor StatusColors::dark(StatusColor color) {
    return QColor(statusShadesOf(color).dark);
}

bool StatusColors::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor StatusColors::of(StatusColor color, const QPalette& palette) {
    return isDark(palette) ? dark(color) : light(color);
}

QColor StatusColors::current(StatusColor color) {
    return of(color, QGuiApplication::palette());
}
