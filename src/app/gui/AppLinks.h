#pragma once

#include <QString>

// The help pages the Help menu opens (the page about team use is TamrelTeams::url).
namespace AppLinks {

inline const QString help = QStringLiteral("https://tamrel.studio/help");

} // namespace AppLinks
