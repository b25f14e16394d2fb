#pragma once

#include <QDateTime>

// Day arithmetic on the local calendar, as the screens show dates.
namespace DayRules {

// The date moved by `days` local calendar days (negative goes back), keeping the local time of
// day; the date itself when it is invalid or the calendar gives no such day.
QDateTime adding(const QDateTime& date, int days);

// The local day `day` at the local time of day `stored` has, in UTC as dates are stored: what a
// date picker writes. An invalid `stored` gives noon, which no time zone's view moves off the day;
// a time the clock skips that day (the spring change) comes out as the first hour after it. An
// invalid `day` gives `stored` back.
QDateTime onDay(const QDateTime& stored, const QDate& day);

// Whether the date's local day lies before today's (Clock::now()); any time today is not past.
bool isPastDay(const QDateTime& date);
// The same with today taken from `now`.
bool isPastDay(const QDateTime& date, const QDateTime& now);

} // namespace DayRules
