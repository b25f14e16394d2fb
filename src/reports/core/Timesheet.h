#pragma once

#include "model/core/Project.h"
#include "reports/core/ReportPeriod.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

struct Database;

// A timesheet shows a Monday-based week by day, or a calendar month by Monday-based week.
enum class TimesheetSpan { week, month };

// One column of the grid: a day of the week, or the part of a week inside the month.
struct TimesheetColumn {
    int id = 0; // position from 0
    QString label;
    QDateTime start; // inclusive
    QDateTime end;   // exclusive
};

// A project with time in the period and its hours per column.
struct TimesheetLine {
    Project project;
    QList<double> days;
};

// A displayed row: a project's, or the total row (id "total") with the column totals.
struct TimesheetRow {
    QString id;
    QString name;
    QString client; // empty on the total row
    QList<double> days;

    double total() const;
};

namespace Reports {

// Local midnight of the Monday that begins the date's week, whatever the locale's first weekday.
QDateTime mondayOfWeek(const QDateTime& date);
// The month's weeks from its first instant: the 1st to the next Monday, whole weeks, then up to
// the first of the next month.
QList<ReportRange> weeksOfMonth(const QDateTime& monthStart);
// The projects with at least one entry in a column, their hours per column, ordered by plain name
// (case-insensitive under the user's locale), ties in workspace order.
QList<TimesheetLine> timesheet(const Database& db, const QList<ReportRange>& columns);

} // namespace Reports

// Which week or month the Timesheets screen shows; never saved.
struct TimesheetPeriod {
    TimesheetSpan span = TimesheetSpan::week;
    QDateTime anchor; // any instant inside the period; stepping keeps it on the first day

    // From TIMESHEET_SPAN ("month" exactly gives the month) and TIMESHEET_WEEK (a year-month-day
    // day at noon UTC), else the week of `now`.
    static TimesheetPeriod initial(const std::optional<QString>& spanValue,
                                   const std::optional<QString>& weekValue, const QDateTime& now);

    // "week" or "month", as the span reads inside texts.
    QString spanName() const;
    QDateTime start() const;
    QList<TimesheetColumn> columns(const QLocale& locale) const;
    // Moves by n periods, onto the first day of the new one.
    void step(int n);
    bool showingCurrent(const QDateTime& now) const;
    // "Week of 2 March 2026", "March 2026".
    QString title(const QLocale& locale) const;
};

// One build of the Timesheets screen: the period's columns, the project rows and the total row.
struct Timesheet {
    TimesheetPeriod period;
    QList<TimesheetColumn> columns;
    QList<TimesheetRow> rows; // projects, in line order
    TimesheetRow totalRow;

    static Timesheet build(const Database& db, const TimesheetPeriod& period, const QLocale& locale);

    double periodTotal() const { return totalRow.total(); }
    // A cell's text: hours and minutes, or "–" for exactly zero.
    static QString cell(double hours);
    // Project, client, one column per column and the total; hours with two decimals.
    QString csv(const QLocale& locale) const;
    // "Timesheet-2026-03-02.csv" for a week, "Timesheet-2026-03.csv" for a month.
    QString fileName() const;
    // "No time logged this week", and how to get some.
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString footer() const;
};
