/*
 * Each check compares the local date with the stored one and restarts a single-shot timer, so the
 * watch keeps itself going once constructed.
 */
#include "ui/core/DayWatch.h"

#include "model/core/Clock.h"

#include <algorithm>

namespace {
constexpr qint64 dayWatchLongestWaitMs = 60 * 60 * 1000;
} // namespace

DayWatch::DayWatch(QObject* parent) : QObject(parent), m_day(Clock::now().toLocalTime().date()) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DayWatch::check);
    arm();
}

void DayWatch::check() {
    const QDate today = Clock::now().toLocalTime().date();
    const bool turned = today != m_day;
    m_day = today;
    // The new day is stored and the timer running before the signal, so a slot calling check again
    // finds nothing changed.
    arm();
    if (turned)
        Q_EMIT dayChanged();
}

void DayWatch::arm() {
    // At 23:30 the wait is 30 minutes and a second; at noon it is cut to an hour.
    const QDateTime now = Clock::now().toLocalTime();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // A second past midnight, so the wake-up lands on the new day.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, dayWatchLongestWaitMs);
    m_timer.start(int(wait));
}
