#pragma once

#include <QDateTime>

#include <optional>

// The one source of "now". Every rule that looks at today or the time asks it, so tests can
// run at fixed instants.
namespace Clock {
QDateTime now(); // UTC, whole seconds
void setNow(std::optional<QDateTime> fixed);
} // namespace Clock
