/*
 * Builds a grid of hours with a row per project and a column per day of a week or per week of a
 * month, and gives it titles, CSV text and a file name. A period is a span plus an anchor, which
 * may be any moment inside it; start() reduces the anchor to the first midnight, and columns,
 * stepping and titles all work from there. Timesheet::build() turns the columns into ranges, has
 * Reports::timesheet() sort entries into them, and adds up the total row.
 */
#include "reports/core/Timesheet.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "reports/core/CSV.h"
#include "store/core/Lookups.h"

#include <QCollator>

#include <algorithm>

namespace {
QDate timesheetDay(const QDateTime& date) {
    return date.toLocalTime().date();
}

QDateTime timesheetMidnight(const QDate& day) {
    return day.startOfDay().toUTC();
}

QDate timesheetMonthOf(const QDateTime& date) {
    const QDate day = timesheetDay(date);
    return QDate(day.year(), day.month(), 1);
}
} // namespace

double TimesheetRow::total() const {
    double sum = 0;
    for (double hours : days)
        sum += hours;
    return sum;
}

QDateTime Reports::mondayOfWeek(const QDateTime& date) {
    const QDate day = timesheetDay(date);
    // Qt numbers Monday 1 to Sunday 7, so Wednesday goes back 2 days, Sunday goes back 6 and
    // Monday stays.
    return timesheetMidnight(day.addDays(1 - day.dayOfWeek()));
}

// Expects the month's first day. March 2025 starts on a Saturday, so the pieces are 1–2, 3–9,
// 10–16, 17–23, 24–30 and 31 March: the first and last are cut at the month's edges, and a month
// can have six.
QList<ReportRange> Reports::weeksOfMonth(const QDateTime& monthStart) {
    const QDate first = timesheetDay(monthStart);
    const QDate monthEnd = first.addMonths(1);
    QList<ReportRange> out;
    for (QDate cursor = first; cursor < monthEnd;) {
        // Moves on by 1 to 7 days, so the loop always ends; from a Monday it is a full week.
        const QDate next = cursor.addDays(8 - cursor.dayOfWeek()); // the following Monday
        const QDate end = std::min(next, monthEnd);
        out.append({timesheetMidnight(cursor), timesheetMidnight(end)});
        cursor = end;
    }
    return out;
}

QList<TimesheetLine> Reports::timesheet(const Database& db, const QList<ReportRange>& columns) {
    QList<TimesheetLine> lines;
    for (const Project& project : db.projects) {
        QList<double> days(columns.size(), 0.0);
        // Tracks entries rather than hours, so a project whose entries sum to 0 still gets a line.
        bool hit = false;
        for (const TimeEntry& entry : project.timeEntries) {
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (columns[i].contains(entry.date)) {
                    days[i] += entry.hours;
                    hit = true;
                    // An entry goes into the first column that contains it and is counted once.
                    break;
                }
            }
        }
        if (hit)
            lines.append({project, days});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts by the bare name, following the locale's rules and ignoring case, although the sheet
    // shows the numbered name. The stable sort keeps projects with equal names in the database's
    // order.
    std::stable_sort(lines.begin(), lines.end(), [&collator](const TimesheetLine& a, const TimesheetLine& b) {
        return collator.compare(a.project.name, b.project.name) < 0;
    });
    return lines;
}

TimesheetPeriod TimesheetPeriod::initial(const std::optional<QString>& spanValue,
                                         const std::optional<QString>& weekValue, const QDateTime& now) {
    TimesheetPeriod period;
    // Anything but "month", a missing value included, means a week.
    period.span = spanValue == QStringLiteral("month") ? TimesheetSpan::month : TimesheetSpan::week;
    period.anchor = now;
    if (weekValue) {
        // Noon is used because midnight UTC is still the previous day west of Greenwich, which
        // could select the wrong week. Text that doesn't parse leaves the anchor at now.
        const QDateTime noon = QDateTime::fromString(*weekValue + QStringLiteral("T12:00:00Z"), Qt::ISODate);
        if (noon.isValid())
            period.anchor = noon;
    }
    return period;
}

QString TimesheetPeriod::spanName() const {
    return span == TimesheetSpan::week ? QStringLiteral("week") : QStringLiteral("month");
}

QDateTime TimesheetPeriod::start() const {
    return span == TimesheetSpan::week ? Reports::mondayOfWeek(anchor)
                                       : timesheetMidnight(timesheetMonthOf(anchor));
}

QList<TimesheetColumn> TimesheetPeriod::columns(const QLocale& locale) const {
    QList<TimesheetColumn> out;
    const QDate first = timesheetDay(start());
    if (span == TimesheetSpan::week) {
        for (int i = 0; i < 7; ++i) {
            const QDate day = first.addDays(i);
            // Both ends come from calendar days, so a column covers its whole day even when the
            // clocks change and it lasts 23 or 25 hours.
            out.append({i, locale.toString(day, QStringLiteral("ddd d")), timesheetMidnight(day),
                        timesheetMidnight(day.addDays(1))});
        }
        return out;
    }
    const QList<ReportRange> weeks = Reports::weeksOfMonth(start());
    for (qsizetype i = 0; i < weeks.size(); ++i) {
        const QDate from = weeks[i].firstDay();
        const QDate last = weeks[i].lastDay();
        // A one-day piece reads "31 Mar", a longer one "3–9 Mar". The month is named once because
        // a piece never crosses into another month.
        const QString label = from == last ? locale.toString(from, QStringLiteral("d MMM"))
                                           : QString::number(from.day()) + QChar(0x2013) +
                                                 locale.toString(last, QStringLiteral("d MMM"));
        out.append({int(i), label, weeks[i].start, weeks[i].end});
    }
    return out;
}

void TimesheetPeriod::step(int n) {
    // Steps from the period's start, not the anchor: a month on from 31 January would be clamped
    // to the end of February, and later steps would keep that earlier day. A negative n goes back.
    const QDate first = timesheetDay(start());
    anchor = timesheetMidnight(span == TimesheetSpan::week ? first.addDays(7 * n) : first.addMonths(n));
}

bool TimesheetPeriod::showingCurrent(const QDateTime& now) const {
    // Gives the copy the same span with now as its anchor, so two different moments in one week or
    // month compare equal.
    TimesheetPeriod current = *this;
    current.anchor = now;
    return start() == current.start();
}

QString TimesheetPeriod::title(const QLocale& locale) const {
    const QDate first = timesheetDay(start());
    if (span == TimesheetSpan::week)
        return QStringLiteral("Week of ") + locale.toString(first, QStringLiteral("d MMMM yyyy"));
    return locale.toString(first, QStringLiteral("MMMM yyyy"));
}

Timesheet Timesheet::build(const Database& db, const TimesheetPeriod& period, const QLocale& locale) {
    Timesheet sheet;
    sheet.period = period;
    sheet.columns = period.columns(locale);
    QList<ReportRange> ranges;
    for (const TimesheetColumn& column : sheet.columns)
        ranges.append({column.start, column.end});
    // Starts with a zero for each column, because the loop below adds by index and each line has
    // as many days as there are columns.
    sheet.totalRow = {QStringLiteral("total"), QStringLiteral("Total"), QString(),
                      QList<double>(sheet.columns.size(), 0.0)};
    for (const TimesheetLine& line : Reports::timesheet(db, ranges)) {
        sheet.rows.append({line.project.id.toString(QUuid::WithoutBraces), line.project.numberedName(),
                           Lookups::clientName(db, line.project.clientId), line.days});
        for (qsizetype i = 0; i < line.days.size(); ++i)
            sheet.totalRow.days[i] += line.days[i];
    }
    return sheet;
}

QString Timesheet::cell(double hours) {
    return hours == 0 ? QStringLiteral("\u2013") : Fmt::hours(hours);
}

QString Timesheet::csv(const QLocale& locale) const {
    QStringList header{QStringLiteral("Project"), QStringLiteral("Client")};
    // The on-screen day label has no month, so the week's headers are written again with one; the
    // month's labels already carry it.
    for (const TimesheetColumn& column : columns)
        header << (period.span == TimesheetSpan::month
                       ? column.label
                       : locale.toString(timesheetDay(column.start), QStringLiteral("ddd d MMM")));
    header << QStringLiteral("Total");
    QList<QStringList> records;
    for (const TimesheetRow& row : rows) {
        QStringList fields{row.name, row.client};
        for (double hours : row.days)
            fields << CSV::fixed(hours);
        // Adds the raw hours, not the formatted cells. The column totals in totalRow aren't
        // exported.
        fields << CSV::fixed(row.total());
        records << fields;
    }
    return CSV::make(header, records);
}

QString Timesheet::fileName() const {
    // A week is named by its Monday's full date and a month by year and month, such as 2025-03.
    const QDate first = timesheetDay(period.start());
    return QStringLiteral("Timesheet-") +
           first.toString(period.span == TimesheetSpan::week ? QStringLiteral("yyyy-MM-dd")
                                                             : QStringLiteral("yyyy-MM")) +
           QStringLiteral(".csv");
}

QString Timesheet::emptyTitle() const {
    return QStringLiteral("No time logged this ") + period.spanName();
}

QString Timesheet::emptyDescription() const {
    return QStringLiteral("Choose another ") + period.spanName() +
           QStringLiteral(", or log time with the + button.");
}

QString Timesheet::footer() const {
    return QStringLiteral("Total for the ") + period.spanName() + QStringLiteral(": ") +
           Fmt::hours(periodTotal());
}
