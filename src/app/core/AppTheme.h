#pragma once

#include "model/core/Labelled.h"

#include <QString>

// The appearance the user picked, stored under "appTheme".
TAMREL_LABELLED(AppTheme, system, light, dark)

namespace AppThemes {

inline constexpr const char* settingsKey = "appTheme";

// "System", "Light", "Dark".
QString label(AppTheme theme);

// The appearance a stored text stands for: anything but the three stored texts is "system".
AppTheme applied(const QString& stored);

} // namespace AppThemes
