/*
 * Tests for presence before reading, so set but empty stays distinct from unset.
 */
#include "ui/core/EnvironmentValue.h"

std::optional<QString> environmentValue(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}
