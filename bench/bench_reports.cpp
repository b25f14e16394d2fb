// The Reports and Timesheets screens on the ten-year workspace (50,000 time entries, 5,000
// invoices) with five expenses a project and every tenth invoice in euros. Each reading is one
// drawing's figures: a ten-year period report with its CSV text, by projects and by clients, and
// a month's timesheet with its CSV text; each is timed 20 times.
//   Goal: each under 100 ms (median), so the screens can follow every change of the workspace.
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"
#include "support/TimedGoal.h"

#include "model/core/Database.h"
#include "reports/core/Reports.h"
#include "reports/core/Timesheet.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int rounds = 20;
constexpr double goalMs = 100;

// Five expenses a project, spread over its time, and every tenth invoice in euros.
void addExpensesAndEuros(Database& db) {
    for (Project& project : db.projects) {
        QList<Expense> expenses;
        for (int i = 0; i < 5; ++i) {
            Expense expense = Expense::create();
            expense.cost = 20 + 7.5 * i;
            expense.date = project.timeEntries.isEmpty()
                               ? project.createdAt
                               : project.timeEntries[i * 10 % project.timeEntries.size()].date;
            expenses << expense;
        }
        project.setExpenseList(expenses);
    }
    for (qsizetype i = 0; i < db.invoices.size(); i += 10)
        db.invoices[i].currencyCode = QStringLiteral("EUR");
}

void timed(Goals& goals, const char* what, const std::function<qsizetype()>& work) {
    timedAgainstGoal(goals, what, rounds, goalMs, work);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Measure::printMachine();
    Database db;
    TenYearWorkspace::fill(db);
    addExpensesAndEuros(db);
    qsizetype entries = 0;
    for (const Project& project : db.projects)
        entries += project.timeEntries.size();
    std::printf("workspace: %lld projects, %lld time entries, %lld invoices\n", qlonglong(db.projects.size()),
                qlonglong(entries), qlonglong(db.invoices.size()));

    // The month of the latest work, so the timesheet has its busiest kind of month to show.
    QDateTime latest;
    for (const Project& project : db.projects)
        for (const TimeEntry& entry : project.timeEntries)
            latest = std::max(latest, entry.date);
    const ReportRange tenYears{QDate(2000, 1, 1).startOfDay().toUTC(),
                               QDate(2100, 1, 1).startOfDay().toUTC()};
    Goals goals;
    for (ReportGrouping grouping : ReportGroupings::allCases()) {
        const QByteArray what =
            "whole-workspace report by " + ReportGroupings::label(grouping).toLower().toUtf8();
        timed(goals, what.constData(), [&] {
            const QList<ReportRow> rows = Reports::rows(db, tenYears.start, tenYears.end, grouping);
            return Reports::csv(rows, Reports::total(rows), ReportGroupings::heading(grouping),
                                QStringLiteral("VAT"))
                .size();
        });
    }
    TimesheetPeriod month;
    month.span = TimesheetSpan::month;
    month.anchor = latest;
    timed(goals, "month's timesheet", [&] {
        const Timesheet sheet = Timesheet::build(db, month, QLocale());
        return sheet.csv(QLocale()).size() + sheet.rows.size();
    });
    return goals.exitStatus();
}
