#include "model/core/Clock.h"

namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDateTime Clock::now() {
    if (fixedNow())
        return *fixedNow();
    // Whole seconds, as on disk, so a record made now equals itself after a save and a reload.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    if (fixed)
        fixed = fixed->toUTC();
    fixedNow() = fixed;
}
