#pragma once

#include "app/core/AppTheme.h"

#include <QPalette>

// The program's light and dark palettes on the Fusion style, and the desktop's own palette for
// "system" (read once, at start-up).
namespace Themes {

// Installs the application style and remembers the desktop palette. Call once, before any window.
void install();

QPalette lightPalette();
QPalette darkPalette();
// The desktop's palette as it was at start-up, with the program's accent.
QPalette systemPalette();

QPalette palette(AppTheme theme);
void apply(AppTheme theme);

} // namespace Themes
