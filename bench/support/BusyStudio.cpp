/*
 * Grows the ten-year workspace to a bigger one in memory and has it written to disk for
 * benchmarks. The order in fill matters: the base data comes first, then the copied projects, then
 * addWork, so the copies get tasks and milestones of their own. Expenses, quotes, notes and files
 * follow and lean on the clients and projects already there. prepare hands fill to
 * TenYearWorkspace::write as a callback and reports the size that comes back.
 */
#include "BusyStudio.h"

#include "Measure.h"
#include "TenYearWorkspace.h"

#include "model/core/Database.h"

#include <cstdio>

void BusyStudio::fill(Database& db) {
    TenYearWorkspace::fill(db);
    const QDateTime start = QDateTime(QDate(2016, 1, 1), QTime(10, 0), Qt::UTC);
    // 200 more projects like the first ones, each with time of its own.
    for (int p = 1000; p < 1200; ++p) {
        // The copy keeps the original's client, rate and entry dates; p = 1000 copies the first
        // project and becomes "Project 1000" with number "P-1001".
        Project project = db.projects.at(p - 1000);
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Project %1").arg(p);
        project.number = QStringLiteral("P-%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        // Without new ids the copied entries would share theirs with the project they came from.
        for (TimeEntry& entry : project.timeEntries)
            entry.id = QUuid::createUuid();
        db.projects.append(project);
    }
    // Run before the copying, this would leave copies with the same milestone and requirement ids
    // as their originals.
    TenYearWorkspace::addWork(db);
    for (int e = 0; e < 10000; ++e) {
        Expense expense = Expense::create();
        // Multiplying before dividing spreads the dates over 3,650 days: e = 5000 lands on day
        // 1825 and e = 9999 on day 3649.
        expense.date = start.addDays(e * 3650 / 10000);
        expense.supplier = QStringLiteral("Supplier %1").arg(e % 40);
        expense.description = QStringLiteral("Expense %1").arg(e);
        expense.cost = 120;
        expense.vatPaid = 20;
        Project& project = db.projects[e % db.projects.size()];
        // The append changes only this local list, so it has to be assigned back to the project.
        QList<Expense> expenses = project.expenseList();
        expenses.append(expense);
        project.expenses = expenses;
    }
    for (int q = 0; q < 1500; ++q) {
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-%1").arg(q + 1, 4, 10, QLatin1Char('0'));
        quote.clientId = db.clients[q % 300].id;
        quote.issueDate = start.addDays(q * 3650 / 1500);
        quote.validUntil = quote.issueDate.addDays(30);
        for (int l = 0; l < 4; ++l)
            quote.lines.append(InvoiceLine::create(QStringLiteral("Line %1").arg(l), 2, 120.5, 20));
        quote.notes = QStringLiteral("Valid for thirty days.");
        db.quotes.append(quote);
    }
    for (qsizetype c = 0; c < db.clients.size(); ++c) {
        Client& client = db.clients[c];
        for (int n = 0; n < 5; ++n)
            client.notes.append(
                Note::create(QStringLiteral("Call notes %1: talked through the next phase.").arg(n)));
    }
    for (qsizetype p = 0; p < db.projects.size(); ++p) {
        Project& project = db.projects[p];
        for (int f = 0; f < 3; ++f)
            project.files.append(ProjectFile::create(QStringLiteral("Design %1.pdf").arg(f),
                                                     QStringLiteral("design-%1-%2.pdf").arg(p).arg(f),
                                                     250000));
    }
}

const char* BusyStudio::sizes() {
    // These figures are written by hand, not counted, so a changed loop bound in either fill or in
    // addWork needs a change here too.
    return "300 clients, 1,200 projects, 36,000 tasks, 60,000 time entries, 10,000 expenses, 5,000 invoices, "
           "1,500 quotes";
}

qint64 BusyStudio::prepare(const QString& folder) {
    Measure::printMachine();
    const qint64 size = TenYearWorkspace::write(folder, fill);
    if (size >= 0)
        std::printf("busy studio: %s; db.json %.1f MB (%lld bytes)\n", sizes(), double(size) / 1e6,
                    qlonglong(size));
    return size;
}
