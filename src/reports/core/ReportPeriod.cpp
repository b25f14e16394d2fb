/*
 * Turns a named period, or two custom dates, into a half-open range of instants, and maps the
 * period and grouping choices to and from their labels. Boundaries are worked out as local
 * calendar dates and only then converted to UTC instants, so clock changes and months of different
 * lengths need no special handling.
 */
#include "reports/core/ReportPeriod.h"

namespace {
// Midnight of a local day, from the calendar: QDateTime(day, QTime(0, 0)) is invalid where the
// clock skips midnight (America/Santiago on 7 September 2025).
QDateTime reportMidnight(const QDate& day) {
    // The UTC result must go back through toLocalTime() before its date is read: east of
    // Greenwich, the midnight that starts 1 March is still 28 February in UTC.
    return day.startOfDay().toUTC();
}

// Expects the first day of a month: addMonths() clamps later days, so 31 January plus one month
// would end in late February.
ReportRange reportMonths(const QDate& first, int months) {
    return {reportMidnight(first), reportMidnight(first.addMonths(months))};
}
} // namespace

QDate ReportRange::firstDay() const {
    return start.toLocalTime().date();
}

QDate ReportRange::lastDay() const {
    // Steps back one calendar day rather than 24 hours, so a last day of 23 or 25 hours still
    // gives the right date.
    return end.toLocalTime().date().addDays(-1);
}

QList<ReportPeriod> ReportPeriods::allCases() {
    return {ReportPeriod::thisMonth,   ReportPeriod::lastMonth, ReportPeriod::thisQuarter,
            ReportPeriod::lastQuarter, ReportPeriod::thisYear,  ReportPeriod::lastYear,
            ReportPeriod::custom};
}

QString ReportPeriods::label(ReportPeriod period) {
    switch (period) {
    case ReportPeriod::thisMonth:
        return QStringLiteral("This month");
    case ReportPeriod::lastMonth:
        return QStringLiteral("Last month");
    case ReportPeriod::thisQuarter:
        return QStringLiteral("This quarter");
    case ReportPeriod::lastQuarter:
        return QStringLiteral("Last quarter");
    case ReportPeriod::thisYear:
        return QStringLiteral("This year");
    case ReportPeriod::lastYear:
        return QStringLiteral("Last year");
    case ReportPeriod::custom:
        return QStringLiteral("Custom");
    }
    return {};
}

// Searches allCases(), so a period left out of that list could not be read back from its label.
std::optional<ReportPeriod> ReportPeriods::fromRaw(const QString& text) {
    for (ReportPeriod period : allCases())
        if (label(period) == text)
            return period;
    return std::nullopt;
}

ReportRange ReportPeriods::range(ReportPeriod period, const QDateTime& now, const QDateTime& customFrom,
                                 const QDateTime& customTo) {
    const QDate today = now.toLocalTime().date();
    const QDate month(today.year(), today.month(), 1);
    // Integer division drops the month to its quarter's first: for August, (8 - 1) / 3 * 3 + 1 =
    // 7, so July.
    const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    const QDate year(today.year(), 1, 1);
    switch (period) {
    case ReportPeriod::thisMonth:
        return reportMonths(month, 1);
    case ReportPeriod::lastMonth:
        return reportMonths(month.addMonths(-1), 1);
    case ReportPeriod::thisQuarter:
        return reportMonths(quarter, 3);
    case ReportPeriod::lastQuarter:
        return reportMonths(quarter.addMonths(-3), 3);
    case ReportPeriod::thisYear:
        return reportMonths(year, 12);
    case ReportPeriod::lastYear:
        return reportMonths(year.addYears(-1), 12);
    case ReportPeriod::custom:
        break;
    }
    // The end is the midnight after customTo's day: 3 March 15:00 to 5 March 09:00 covers 3 March
    // up to, but not including, 6 March. Equal days give one full day.
    return {reportMidnight(customFrom.toLocalTime().date()),
            reportMidnight(customTo.toLocalTime().date().addDays(1))};
}

QList<ReportGrouping> ReportGroupings::allCases() {
    return {ReportGrouping::projects, ReportGrouping::clients};
}

QString ReportGroupings::label(ReportGrouping grouping) {
    return grouping == ReportGrouping::projects ? QStringLiteral("Projects") : QStringLiteral("Clients");
}

QString ReportGroupings::heading(ReportGrouping grouping) {
    // Drops the last letter, which works as long as both labels are plurals in a single "s".
    return label(grouping).chopped(1);
}

std::optional<ReportGrouping> ReportGroupings::fromRaw(const QString& text) {
    for (ReportGrouping grouping : allCases())
        if (label(grouping) == text)
            return grouping;
    return std::nullopt;
}
