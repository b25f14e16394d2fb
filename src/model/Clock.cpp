/*
 * Gives the current UTC time, or a fixed time once setNow has stored one; setNow with nullopt
 * returns to the real clock.
 */
#include "Clock.h"

namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDateTime Clock::now() {
    if (fixedNow())
        return *fixedNow();
    return QDateTime::currentDateTimeUtc();
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    if (fixed)
        fixed = fixed->toUTC();
    fixedNow() = fixed;
}
