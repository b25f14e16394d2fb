#include "ui/core/StatusColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct StatusShades {
    QRgb light;
    QRgb dark;
};

StatusShades shades(StatusColor color) {
    switch (color) {
    case StatusColor::grey:
        return {0x8E8E93, 0x8E8E93};
    case StatusColor::blue:
        return {0x007AFF, 0x0A84FF};
    case StatusColor::teal:
        return {0x30B0C7, 0x40C8E0};
    case StatusColor::green:
        return {0x34C759, 0x30D158};
    case StatusColor::orange:
        return {0xFF9500, 0xFF9F0A};
    case StatusColor::amber:
        return {0xF59E0B, 0xFBBF24};
    case StatusColor::red:
        return {0xFF3B30, 0xFF453A};
    case StatusColor::purple:
        return {0xAF52DE, 0xBF5AF2};
    case StatusColor::yellow:
        return {0xFFCC00, 0xFFD60A};
    case StatusColor::errorText:
        return {0xD72C2C, 0xFF6961};
    case StatusColor::successText:
        return {0x28A745, 0x30D158};
    }
    return {0x8E8E93, 0x8E8E93};
}

} // namespace

QColor StatusColors::light(StatusColor color) {
    return QColor(shades(color).light);
}

QColor StatusColors::dark(StatusColor color) {
    return QColor(shades(color).dark);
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
