#include "model/core/Clock.h"

#include <QMutex>

namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> value;
    return value;
}
// Work off the window's thread (indexing for search) reads the clock too.
QMutex& fixedNowMutex() {
    static QMutex mutex;
    return mutex;
}
} // namespace

QDateTime Clock::now() {
    {
        QMutexLocker lock(&fixedNowMutex());
        if (fixedNow())
            return *fixedNow();
    }
    // Whole seconds, as on disk, so a record made now equals itself after a save and a reload.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

void Clock::setNow(std::optional<QDateTime> fixed) {
    if (fixed)
        fixed = fixed->toUTC();
    QMutexLocker lock(&fixedNowMutex());
    fixedNow() = fixed;
}
