#include "model/core/DayRules.h"

#include "model/core/Clock.h"

#include <QTimeZone>

QDateTime DayRules::adding(const QDateTime& date, int days) {
    if (!date.isValid())
        return date;
    const QDateTime moved = date.toLocalTime().addDays(days);
    if (!moved.isValid())
        return date;
    // Hand the result back in the caller's time representation (stored dates are UTC).
    switch (date.timeSpec()) {
    case Qt::UTC:
        return moved.toUTC();
    case Qt::OffsetFromUTC:
        return moved.toOffsetFromUtc(date.offsetFromUtc());
    case Qt::TimeZone:
        return moved.toTimeZone(date.timeZone());
    case Qt::LocalTime:
        break;
    }
    return moved;
}

QDateTime DayRules::onDay(const QDateTime& stored, const QDate& day) {
    if (!day.isValid())
        return stored;
    const QTime time = stored.isValid() ? stored.toLocalTime().time() : QTime(12, 0);
    QDateTime moved(day, time, Qt::LocalTime);
    // Clocks go forward by an hour at most here; a time in the gap reads as the hour after it.
    if (!moved.isValid() || moved.date() != day)
        moved = QDateTime(day, time.addSecs(3600), Qt::LocalTime);
    return moved.isValid() ? moved.toUTC() : stored;
}

bool DayRules::isPastDay(const QDateTime& date) {
    return isPastDay(date, Clock::now());
}

bool DayRules::isPastDay(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid())
        return false;
    return date.toLocalTime().date() < now.toLocalTime().date();
}
