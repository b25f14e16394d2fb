/*
 * Turns two moments into a day count and a day count back into an end date, working on local
 * calendar days.
 */
#include "ui/core/DaysSegments.h"

#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

#include <algorithm>

int DaysSegments::days(const QDateTime& from, const QDateTime& to) {
    if (!from.isValid() || !to.isValid())
        return 0;
    // Dates are subtracted, not hours: 23:00 to 01:00 the next day counts as 1.
    const QDate start = from.toLocalTime().date();
    const QDate end = to.toLocalTime().date();
    if (!start.isValid() || !end.isValid())
        return 0;
    return int(start.daysTo(end));
}

QList<int> DaysSegments::options(const QList<int>& choices) {
    QList<int> result = choices;
    // std::unique drops only neighbouring duplicates, so the sort comes first: 30, 14, 30 becomes
    // 14, 30.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString DaysSegments::label(int days) {
    return Fmt::count(days, QStringLiteral("day"));
}

std::optional<int> DaysSegments::selected(const QList<int>& choices, const QDateTime& from,
                                          const QDateTime& to) {
    // An invalid date gives a span of 0, which matches a choice of 0.
    const int span = days(from, to);
    if (choices.contains(span))
        return span;
    return std::nullopt;
}

QDateTime DaysSegments::endDate(const QDateTime& from, int days) {
    return DayRules::adding(from, days);
}
