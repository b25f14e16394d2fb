#pragma once

#include <QString>

// Web pages the Help menu opens.
namespace AppLinks {

inline const QString help = QStringLiteral("https://tamrel.studio/help");
inline const QString teams = QStringLiteral("https://tamrel.studio/teams");

} // namespace AppLinks
