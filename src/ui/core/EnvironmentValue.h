#pragma once

#include <QString>

#include <optional>

// A process environment variable that screens start from (TIME_RANGE, PROJECT_TAB, …): its
// text, also when empty; nothing when it isn't set.
std::optional<QString> environmentValue(const char* name);
