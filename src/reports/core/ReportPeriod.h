#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A half-open stretch of time between two local midnights: start ≤ date < end.
struct ReportRange {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime& date) const { return start <= date && date < end; }
    // The range's first and last local days; the last is the day before the exclusive end.
    QDate firstDay() const;
    QDate lastDay() const;
};

// The periods a report or an export covers. Never saved; the labels are also the raw values.
enum class ReportPeriod { thisMonth, lastMonth, thisQuarter, lastQuarter, thisYear, lastYear, custom };

namespace ReportPeriods {

QList<ReportPeriod> allCases();
// "This month", "Last month", "This quarter", "Last quarter", "This year", "Last year", "Custom".
QString label(ReportPeriod period);
// Exactly one of the labels, letter case included; nothing for any other text.
std::optional<ReportPeriod> fromRaw(const QString& text);

// The period's range in the local calendar: by `now` for every case but custom, which runs from
// the start of customFrom's day to the end of customTo's day. The two days are not reordered: a
// From after To gives a range that holds nothing.
ReportRange range(ReportPeriod period, const QDateTime& now, const QDateTime& customFrom,
                  const QDateTime& customTo);

} // namespace ReportPeriods

// Whether a period report has a row per project or per client.
enum class ReportGrouping { projects, clients };

namespace ReportGroupings {

QList<ReportGrouping> allCases();
// "Projects", "Clients".
QString label(ReportGrouping grouping);
// The heading of a report's first column: "Project", "Client".
QString heading(ReportGrouping grouping);
std::optional<ReportGrouping> fromRaw(const QString& text);

} // namespace ReportGroupings
