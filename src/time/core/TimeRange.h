#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The period whose time the Time screen lists. Never saved; the labels are also the raw values.
enum class TimeRange { week, month, all };

namespace TimeRanges {

QList<TimeRange> allCases();
// "This week", "This month", "All time".
QString label(TimeRange range);
// Exactly one of the labels; nothing for any other text.
std::optional<TimeRange> fromRaw(const QString& text);

// The range a new Time screen opens on: "month" (exactly) in TIME_RANGE gives the month,
// anything else, or nothing, the week.
TimeRange initial(const std::optional<QString>& environmentValue);

// Where the range starts, in the local calendar: the start of the week holding `now` (weeks
// begin on `firstDayOfWeek`), the first of its month, or nothing for all time.
std::optional<QDateTime> start(TimeRange range, const QDateTime& now, Qt::DayOfWeek firstDayOfWeek);

} // namespace TimeRanges
