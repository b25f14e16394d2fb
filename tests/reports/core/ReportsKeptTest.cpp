/*
 * Checks that rows kept between calls stay equal to rows worked out from nothing. One
 * Reports::Kept lives through a chain of edits to a Store, and after each edit its rows are
 * compared with those of Reports::rows for the same range and grouping. A kept part that should
 * have been refreshed but wasn't shows up as a difference at the step that caused it. The order of
 * the steps matters, since each one works on what the earlier ones left, including the range and
 * grouping.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "reports/core/Reports.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

#include <functional>

namespace ReportsKeptTestFile {

// Nine in the morning by default, well inside the day; hour 0 gives the limits of a range.
QDateTime march(int day, int hour = 9) {
    return localTime(2025, 3, day, hour);
}

TimeEntry workOn(int day, double hours, bool billable) {
    return TimeEntry::create(hours, QString(), billable, march(day));
}

Expense spentOn(const QDateTime& date, double cost) {
    Expense expense = Expense::create();
    expense.date = date;
    expense.cost = cost;
    return expense;
}

// An invoice with one line, so its net amount is simply the price given. Without a currency
// argument the code stays as Invoice::create made it, and an unsent invoice gets no sent date.
Invoice billed(int id, int project, int client, const QDateTime& issued, double net, bool sent,
               const QString& currency = {}) {
    Invoice invoice = Invoice::create();
    invoice.id = testId(id);
    invoice.projectId = testIdOrNone(project);
    invoice.clientId = testIdOrNone(client);
    invoice.issueDate = issued;
    invoice.dueDate = issued.addDays(14);
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, net, 20)};
    if (sent)
        invoice.sentAt = issued;
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    return invoice;
}

// Two clients; three projects (one without a client) with time and expenses in March and
// before it; invoices sent, unsent, in another currency and before the range.
Database workspace() {
    // The ids are fixed by number so that the steps can find their records: clients from 1,
    // projects from 10 and invoices from 20.
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    Client acme = Client::create(QStringLiteral("Acme"));
    acme.id = testId(1);
    Client bolt = Client::create(QStringLiteral("Bolt"));
    bolt.id = testId(2);
    db.clients = {acme, bolt};
    Project site = Project::create(QStringLiteral("Site"), acme.id);
    site.id = testId(10);
    site.hourlyRate = 80;
    // In March this project has 3.75 hours, 2.5 of them billable. The 4 hours in February, like
    // the expense of 999 below, count only once the range moves to that month.
    site.timeEntries = {workOn(3, 2.5, true), workOn(4, 1.25, false),
                        TimeEntry::create(4, QString(), true, localTime(2025, 2, 20, 9))};
    site.setExpenseList({spentOn(march(5), 120), spentOn(localTime(2025, 2, 1, 9), 999)});
    Project app = Project::create(QStringLiteral("App"), bolt.id);
    app.id = testId(11);
    app.hourlyRate = 100;
    app.timeEntries = {workOn(10, 3, true)};
    Project admin = Project::create(QStringLiteral("Admin"));
    admin.id = testId(12);
    admin.timeEntries = {workOn(12, 0.5, false)};
    db.projects = {site, app, admin};
    db.invoices = RecordList<Invoice>(QList<Invoice>{
        billed(20, 10, 1, march(6), 400, true),
        billed(21, 11, 2, march(15), 900, true, QStringLiteral("USD")),
        billed(22, 11, 2, march(16), 250, false), billed(23, 10, 0, localTime(2025, 2, 10, 9), 70, true),
        billed(24, 0, 1, march(20), 60, true)});
    return db;
}

// The kept rows against the plain pass; what differs is named.
QString differences(const QList<ReportRow>& kept, const QList<ReportRow>& plain) {
    // Rows are paired by position, so with different lengths a comparison one by one would mean
    // nothing.
    if (kept.size() != plain.size())
        return QStringLiteral("%1 rows, not %2").arg(kept.size()).arg(plain.size());
    QStringList out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const ReportRow& a = kept[i];
        const ReportRow& b = plain[i];
        // Amounts are compared exactly, not within a tolerance, so the kept rows must reach the
        // very same doubles as the plain pass.
        if (a.id != b.id || a.name != b.name || a.hours != b.hours || a.billableHours != b.billableHours ||
            a.cost != b.cost || a.invoiced != b.invoiced || a.invoicedElsewhere != b.invoicedElsewhere ||
            a.billableValue != b.billableValue || a.expenses != b.expenses)
            out << QStringLiteral("row %1 (%2)").arg(i).arg(b.name);
    }
    return out.join(QStringLiteral(", "));
}

class ReportsKeptTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows kept per project and invoice read as a pass over every record does, through edits
    // of every kind the report reads, one after another on the same kept rows.
    void readAsThePlainPassDoes() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        Reports::Kept kept;
        // The steps capture these three by reference. A step that changes one changes it for the
        // steps that follow, not just for itself.
        QDateTime start = march(1, 0);
        QDateTime end = localTime(2025, 4, 1, 0);
        ReportGrouping grouping = ReportGrouping::clients;

        const QList<std::pair<QString, std::function<void()>>> steps{
            {"as made", [] {}},
            {"time logged",
             [&] {
                 store.update([](Database& db) {
                     // App goes from 3 to 4.5 billable hours in March.
                     db.projects.editById(testId(11))->timeEntries.append(workOn(18, 1.5, true));
                 });
             }},
            {"an entry moved out of the range",
             [&] {
                 store.update([](Database& db) {
                     // Entry 0 is the one of 2.5 hours, so the project drops to 1.25 hours in
                     // March and rises to 6.5 in February.
                     db.projects.editById(testId(10))->timeEntries[0].date = localTime(2025, 2, 27, 9);
                 });
             }},
            {"an expense added",
             [&] {
                 store.update([](Database& db) {
                     // Admin had no expenses before, so this gives kept rows a first amount where
                     // there was none.
                     Project* admin = db.projects.editById(testId(12));
                     admin->setExpenseList({spentOn(march(21), 35)});
                 });
             }},
            {"a rate changed",
             [&] { store.update([](Database& db) { db.projects.editById(testId(11))->hourlyRate = 120; }); }},
            {"a draft sent",
             [&] {
                 // Sending changes neither the lines nor the issue date, so the sent date alone
                 // must be enough to refresh what is kept.
                 store.update([](Database& db) { db.invoices.editById(testId(22))->sentAt = march(17); });
             }},
            {"an invoice voided",
             [&] { store.update([](Database& db) { db.invoices.editById(testId(20))->voided = true; }); }},
            {"a line edited",
             [&] {
                 store.update(
                     [](Database& db) { db.invoices.editById(testId(24))->lines[0].unitPrice = 75; });
             }},
            {"a project moved to another client",
             [&] {
                 // Admin had no client. Its time and expenses must leave the row without a client
                 // and join Bolt's, although none of its entries changed.
                 store.update([](Database& db) { db.projects.editById(testId(12))->clientId = testId(2); });
             }},
            {"a client renamed",
             [&] {
                 // Changes a row's name and none of its figures.
                 store.update(
                     [](Database& db) { db.clients.editById(testId(1))->name = QStringLiteral("Acme Ltd"); });
             }},
            {"another home currency",
             [&] { store.update([](Database& db) { db.settings.currencyCode = QStringLiteral("USD"); }); }},
            {"by project", [&] { grouping = ReportGrouping::projects; }},
            {"a project deleted", [&] { Bin::binProject(store, testId(10)); }},
            {"and restored", [&] { QVERIFY(Bin::restore(store, store.db().bin.last().id)); }},
            {"an invoice added first",
             [&] {
                 // Added at the front, so the other invoices move up one place; figures kept by
                 // position would now belong to the wrong invoice.
                 store.update(
                     [](Database& db) { db.invoices.prepend(billed(25, 11, 2, march(25), 30, true)); });
             }},
            {"undone", [&] { store.undo(); }},
            {"another range: February",
             [&] {
                 // The same records are read with new limits, so figures kept for March must not
                 // be used again.
                 start = localTime(2025, 2, 1, 0);
                 end = march(1, 0);
             }},
            {"by client again", [&] { grouping = ReportGrouping::clients; }},
        };
        for (const auto& [name, edit] : steps) {
            edit();
            // Without this the undo step could take back more than the invoice added just before
            // it.
            store.checkpoint(); // each step its own undo step
            const QList<ReportRow> rows = kept.rows(store.db(), start, end, grouping);
            // Two empty lists would agree as well, so a step that leaves no rows must fail instead
            // of passing.
            QVERIFY2(!rows.isEmpty(), qPrintable(name));
            // The plain pass reads the same database state with nothing carried over, which makes
            // it the reference.
            const QString differ = differences(rows, Reports::rows(store.db(), start, end, grouping));
            QVERIFY2(differ.isEmpty(), qPrintable(name + QStringLiteral(": ") + differ));
        }
    }
};

} // namespace ReportsKeptTestFile

using ReportsKeptTestFile::ReportsKeptTest;
TAMREL_TEST(ReportsKeptTest)
#include "ReportsKeptTest.moc"
