#pragma once

#include <QStringList>

struct Database;

namespace SetupSheet {
// Whether the first-run setup should open for this workspace and launch.
bool isNeeded(const Database& db, const QStringList& arguments);
} // namespace SetupSheet
