#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The day-count segments that set an end date from a start date (payment terms, quote validity).
namespace DaysSegments {

// Local calendar days from the start of `from`'s day to the start of `to`'s day; negative when
// `to` lies before `from`; 0 when either date is invalid.
int days(const QDateTime& from, const QDateTime& to);

// The distinct choices, ascending.
QList<int> options(const QList<int>& choices);

// "14 days" (also "1 days": the ending never changes).
QString label(int days);

// The option matching the current span from `from` to `to`, if any.
std::optional<int> selected(const QList<int>& choices, const QDateTime& from, const QDateTime& to);

// `from` moved by `days` local calendar days at the same time of day (`from` when no such day).
QDateTime endDate(const QDateTime& from, int days);

} // namespace DaysSegments
