/*
 * Converts a period to its label, back again, and to the local midnight where it begins. Parsing
 * compares against the same labels that are shown, so rewording one also changes which raw text is
 * accepted.
 */
#include "time/core/TimeRange.h"

QList<TimeRange> TimeRanges::allCases() {
    return {TimeRange::week, TimeRange::month, TimeRange::all};
}

QString TimeRanges::label(TimeRange range) {
    switch (range) {
    case TimeRange::week:
        return QStringLiteral("This week");
    case TimeRange::month:
        return QStringLiteral("This month");
    case TimeRange::all:
        return QStringLiteral("All time");
    }
    return {};
}

std::optional<TimeRange> TimeRanges::fromRaw(const QString& text) {
    for (TimeRange range : allCases())
        if (label(range) == text)
            return range;
    return std::nullopt;
}

TimeRange TimeRanges::initial(const std::optional<QString>& environmentValue) {
    return environmentValue == QStringLiteral("month") ? TimeRange::month : TimeRange::week;
}

std::optional<QDateTime> TimeRanges::start(TimeRange range, const QDateTime& now, Qt::DayOfWeek firstDayOfWeek) {
    const QDate today = now.toLocalTime().date();
    switch (range) {
    case TimeRange::week: {
        // Days since the week began, from 0 to 6; adding 7 keeps the remainder from going
        // negative. With weeks from Sunday (7) and today a Wednesday (3), (3 - 7 + 7) % 7 gives 3
        // days back.
        const int back = (today.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
        return QDateTime(today.addDays(-back), QTime(0, 0), Qt::LocalTime);
    }
    case TimeRange::month:
        return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), Qt::LocalTime);
    case TimeRange::all:
        return std::nullopt;
    }
    return std::nullopt;
}
