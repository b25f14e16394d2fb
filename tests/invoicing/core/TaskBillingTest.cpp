/*
 * Checks how time spent on tasks becomes billable time: the questions asked before invoicing it,
 * the texts of the sheet that asks them, turning estimates into time entries and logging time by
 * hand. Time entries are stored in the project and point to their task by id, so the tests write
 * through TaskBilling and read the project's list back. TaskTime and TimeLines then read the same
 * entries, which shows that logged time reaches the totals and the invoicing list.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/TaskBilling.h"
#include "invoicing/core/TaskTime.h"
#include "invoicing/core/TimeLines.h"
#include "store/core/Store.h"

#include <QTest>

#include "TestMetaTypes.h"
// Lets a list of time entries be a column of test data. It has to stand at global scope, before
// the test's namespace opens.
Q_DECLARE_METATYPE(TimeEntry)
namespace TaskBillingTestFile {

// An entry counts as billed once it has an invoice id. A random id will do, as no invoice is
// looked up in these tests.
TimeEntry entryOf(double hours, bool billable, bool billed = false) {
    TimeEntry entry = TimeEntry::create(hours, QString(), billable);
    if (billed)
        entry.invoiceId = QUuid::createUuid();
    return entry;
}

class TaskBillingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two questions asked before billing: a missing rate, and charging on top of a price.
    void questions_data() {
        QTest::addColumn<BudgetType>("budget");
        QTest::addColumn<double>("fee");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QList<TimeEntry>>("entries");
        QTest::addColumn<bool>("needsRate");
        QTest::addColumn<bool>("agreed");

        const QList<TimeEntry> billable{entryOf(3, true)};
        QTest::newRow("hourly with a rate")
            << BudgetType::hourly << 0.0 << false << 50.0 << billable << false << false;
        QTest::newRow("hourly without a rate")
            << BudgetType::hourly << 0.0 << false << 0.0 << billable << true << false;
        // The two questions are independent: without a rate and with a price agreed, both are
        // answered yes.
        QTest::newRow("fixed price without rate")
            << BudgetType::fixed << 2000.0 << false << 0.0 << billable << true << true;
        QTest::newRow("fixed price with a rate")
            << BudgetType::fixed << 2000.0 << false << 80.0 << billable << false << true;
        // A fixed budget of 0 is not an agreed price by itself; the next row shows that a
        // scheduled payment makes it one.
        QTest::newRow("fixed, nothing agreed")
            << BudgetType::fixed << 0.0 << false << 80.0 << billable << false << false;
        QTest::newRow("fixed, a payment schedule")
            << BudgetType::fixed << 0.0 << true << 80.0 << billable << false << true;
        QTest::newRow("retainer with a fee")
            << BudgetType::retainer << 300.0 << false << 80.0 << billable << false << true;
        // With no rate and a fee of 2000 both answers would be yes, but no entry is left to bill:
        // the first is not billable, the second is already invoiced and the third has no hours.
        QTest::newRow("nothing billable")
            << BudgetType::fixed << 2000.0 << false << 0.0
            << QList<TimeEntry>{entryOf(3, false), entryOf(2, true, true), entryOf(0, true)} << false
            << false;
    }
    void questions() {
        QFETCH(BudgetType, budget);
        QFETCH(double, fee);
        QFETCH(bool, payments);
        QFETCH(double, rate);
        QFETCH(QList<TimeEntry>, entries);
        QFETCH(bool, needsRate);
        QFETCH(bool, agreed);
        Database db;
        Project project = Project::create(QStringLiteral("Site"));
        project.budgetType = budget;
        project.budget = fee;
        project.hourlyRate = rate;
        if (payments)
            project.payments = {ScheduledPayment::create(QStringLiteral("Deposit"), 500)};
        db.projects = {project};
        QCOMPARE(TaskBilling::needsHourlyRate(db, project.id, entries), needsRate);
        QCOMPARE(TaskBilling::hasAgreedPrice(db, project.id, entries), agreed);
        // A project that is gone asks nothing.
        QVERIFY(!TaskBilling::needsHourlyRate(db, QUuid::createUuid(), entries));
        QVERIFY(!TaskBilling::hasAgreedPrice(db, QUuid::createUuid(), entries));
    }

    void rateIsStoredOnlyAboveZero() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects.append(project); });
        TaskBilling::setHourlyRate(store, 0, project.id);
        TaskBilling::setHourlyRate(store, -5, project.id);
        // Neither call may write anything; a stored -5 would show up here.
        QCOMPARE(store.db().projects.first().hourlyRate, 0.0);
        const ActionTrace trace =
            traceAction(store, [&] { TaskBilling::setHourlyRate(store, 50, project.id); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(store.db().projects.first().hourlyRate, 50.0);
    }

    void sheetTexts_data() {
        QTest::addColumn<BudgetType>("budget");
        QTest::addColumn<double>("fee");
        // Handed to sheetTexts as an argument and not worked out from the project, which is why
        // the payment schedule row needs no payments on its project.
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("header");
        // Empty stands for no price row. The comparison below uses value_or, so a missing label
        // and an empty one look the same to it.
        QTest::addColumn<QString>("priceLabel");
        QTest::addColumn<QString>("amountLabel");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("free");

        QTest::newRow("no rate, VAT")
            << BudgetType::hourly << 0.0 << false << "VAT"
            << "Set an hourly rate"
            << ""
            << "Total before VAT"
            << "Site has no hourly rate, so this time would be invoiced at £0.00. The rate is saved to the "
               "project, and you can change it on its Brief tab, under Budget."
            << "Save rate and invoice"
            << "Invoice at £0.00";
        // A tax name written as ordinary words gets a small first letter inside a label, while VAT
        // and GST/HST keep their capitals.
        QTest::newRow("fixed price, sales tax")
            << BudgetType::fixed << 2000.0 << true << "Sales tax"
            << "Charge for this time as well?"
            << "Fixed price"
            << "Extra charge before sales tax"
            << "Site has a fixed price, so charging for this time adds it on top. To show the work without "
               "charging extra, list it at £0.00."
            << "Charge extra for this time"
            << "List at £0.00";
        QTest::newRow("retainer, GST/HST")
            << BudgetType::retainer << 300.0 << true << "GST/HST"
            << "Charge for this time as well?"
            << "Monthly fee"
            << "Extra charge before GST/HST"
            << "Site has a monthly fee, so charging for this time adds it on top. To show the work without "
               "charging extra, list it at £0.00."
            << "Charge extra for this time"
            << "List at £0.00";
        // A price is agreed through the schedule but the budget is 0, so there is no single amount
        // to show and the price label is left out. Without a tax the amount label loses its
        // "before" part.
        QTest::newRow("payment schedule, no price row, no tax")
            << BudgetType::fixed << 0.0 << true << ""
            << "Charge for this time as well?"
            << ""
            << "Extra charge"
            << "Site has a fixed price, so charging for this time adds it on top. To show the work without "
               "charging extra, list it at £0.00."
            << "Charge extra for this time"
            << "List at £0.00";
    }
    void sheetTexts() {
        QFETCH(BudgetType, budget);
        QFETCH(double, fee);
        QFETCH(bool, agreed);
        QFETCH(QString, tax);
        QFETCH(QString, header);
        QFETCH(QString, priceLabel);
        QFETCH(QString, amountLabel);
        QFETCH(QString, explanation);
        QFETCH(QString, charge);
        QFETCH(QString, free);
        Database db;
        db.settings.currencyCode = QStringLiteral("GBP");
        // With no tax name given, both tax settings stay as they are in a new Database.
        if (!tax.isEmpty()) {
            db.settings.taxName = tax;
            db.settings.defaultVAT = 20;
        }
        Project project = Project::create(QStringLiteral("Site"));
        project.budgetType = budget;
        project.budget = fee;
        db.projects = {project};
        const TaskBilling::SheetTexts t = TaskBilling::sheetTexts(db, project.id, agreed);
        QCOMPARE(t.header, header);
        QCOMPARE(t.priceLabel.value_or(QString()), priceLabel);
        // The symbol comes from the currency set above.
        QCOMPARE(t.rateLabel, QStringLiteral("Hourly rate (£)"));
        QCOMPARE(t.amountLabel, amountLabel);
        QCOMPARE(t.explanation, explanation);
        QCOMPARE(t.chargeButton, charge);
        QCOMPARE(t.freeButton, free);
        // An id that matches no project must still give a readable text, not fail.
        QVERIFY(
            TaskBilling::sheetTexts(db, QUuid::createUuid(), false).explanation.startsWith("No project has"));
    }

    void estimatesBecomeTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid me = QUuid::createUuid(), ann = QUuid::createUuid();
        Project project = Project::create(QStringLiteral("Site"));
        // The base case: done, an estimate of two hours, no time logged, nobody assigned. The
        // tasks below are copies that differ in one respect, with new ids so that their time is
        // counted apart.
        TaskItem estimated = TaskItem::create(QStringLiteral("Icons"), project.id);
        estimated.status = TaskStatus::done;
        estimated.estimateHours = 2;
        estimated.completedAt = localTime(2024, 5, 2);
        TaskItem assigned = estimated;
        assigned.id = QUuid::createUuid();
        assigned.assigneeId = ann;
        assigned.completedAt = localTime(2024, 5, 1);
        TaskItem undated = estimated;
        undated.id = QUuid::createUuid();
        undated.completedAt.reset();
        // Gets an entry of zero hours below. Having an entry at all keeps it off the list, even
        // though its logged total is 0.
        TaskItem zeroTime = estimated;
        zeroTime.id = QUuid::createUuid();
        TaskItem noEstimate = estimated;
        noEstimate.id = QUuid::createUuid();
        // Without an estimate there are no hours to log, so this one is not listed either.
        noEstimate.estimateHours = 0;
        TimeEntry none = TimeEntry::create(0, QString(), true);
        none.taskId = zeroTime.id;
        project.timeEntries = {none};
        store.update([&](Database& db) {
            // Time on a task without an assignee is logged for this member.
            db.settings.meId = me;
            db.projects.append(project);
            db.tasks = {estimated, assigned, undated, zeroTime, noEstimate};
        });

        // Sorted by finish date: the undated task, then 1 May, then 2 May. The zero-hour task and
        // the one without an estimate are missing.
        const QList<TaskItem> listed = TaskBilling::doneTasksWithoutTime(store.db(), project.id);
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed[0].id, undated.id); // no finish date first
        QCOMPARE(listed[1].id, assigned.id);
        QCOMPARE(listed[2].id, estimated.id);

        const ActionTrace trace = traceAction(store, [&] { TaskBilling::logEstimatesAsTime(store, listed); });
        // Three entries are written as one change, and afterwards the list is empty, so a second
        // call cannot log the same estimates again.
        QCOMPARE(trace.changes, 1);
        QVERIFY(TaskBilling::doneTasksWithoutTime(store.db(), project.id).isEmpty());
        // Skips the zero-hour entry that was there before. The new entries follow the order of the
        // list passed in, so index 1 is the assigned task and index 2 the unassigned one.
        const QList<TimeEntry> logged = store.db().projects.first().timeEntries.mid(1);
        QCOMPARE(logged.size(), 3);
        QCOMPARE(logged[1].memberId, std::optional<QUuid>(ann));
        QCOMPARE(logged[2].memberId, std::optional<QUuid>(me));
        // The entry is dated to the day the task was finished, not to the day it was logged.
        QCOMPARE(logged[2].date, *estimated.completedAt);
        QCOMPARE(logged[2].hours, 2.0);
        QVERIFY(logged[2].billable);
        // The three new entries can be invoiced; the zero-hour entry is left out.
        QCOMPARE(TimeLines::uninvoicedCompletedTaskTime(store.db(), project.id).size(), 3);
        QCOMPARE(TaskTime::loggedHours(store.db(), estimated.id), 2.0);
        QCOMPARE(TaskTime::loggedHours(store.db(), zeroTime.id), 0.0);
    }

    void logTimeOnATask() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project project = Project::create(QStringLiteral("Pro bono"));
        project.budgetType = BudgetType::nonBillable;
        const TaskItem task = TaskItem::create(QStringLiteral("Poster"), project.id);
        const TaskItem loose = TaskItem::create(QStringLiteral("Loose"));
        store.update([&](Database& db) {
            db.projects.append(project);
            db.tasks = {task, loose};
        });
        // Zero hours are not logged. The loose task in the next call has no project, so there is
        // no list its hour could be stored in.
        TaskBilling::logTime(store, task.id, 0, QString());
        TaskBilling::logTime(store, loose.id, 1, QString());
        QVERIFY(store.db().projects.first().timeEntries.isEmpty());
        TaskBilling::logTime(store, task.id, 1.25, QStringLiteral("Print run"));
        const TimeEntry entry = store.db().projects.first().timeEntries.first();
        QVERIFY(!entry.billable); // the project bills nothing
        QCOMPARE(entry.note, QStringLiteral("Print run"));
        // The last argument overrides what the project's budget type would decide, so this entry
        // is billable.
        TaskBilling::logTime(store, task.id, 1, QString(), std::nullopt, true);
        QVERIFY(store.db().projects.first().timeEntries.last().billable);
        // 1.25 and 1 hours: billable and unbillable time both count towards the task's total.
        QCOMPARE(TaskTime::loggedHours(store.db(), task.id), 2.25);
    }

    void completedTimeLabel_data() {
        QTest::addColumn<QList<int>>("tasks"); // task number per entry, 0: none
        QTest::addColumn<QString>("label");
        // The entries last 1.5 hours apiece. Hours add up over all the entries, but a task is
        // counted once: two entries on one task give 1 task and 3h 00m.
        QTest::newRow("one task") << QList<int>{1} << "Add completed task time (1 task, 1h 30m)";
        QTest::newRow("one task twice") << QList<int>{1, 1} << "Add completed task time (1 task, 3h 00m)";
        // Loose time adds to the hours but not to the tasks: three entries make 4h 30m over 2
        // tasks.
        QTest::newRow("two tasks and loose time")
            << QList<int>{1, 2, 0} << "Add completed task time (2 tasks, 4h 30m)";
    }
    void completedTimeLabel() {
        QFETCH(QList<int>, tasks);
        QFETCH(QString, label);
        QList<TimeEntry> entries;
        for (int task : tasks) {
            TimeEntry entry = entryOf(1.5, true);
            // Equal numbers have to give equal ids, or "one task twice" would count two tasks. For
            // 0 the entry is left without a task.
            if (task)
                entry.taskId = testId(task);
            entries << entry;
        }
        QCOMPARE(TaskBilling::completedTimeLabel(entries), label);
    }
};

TAMREL_TEST(TaskBillingTest)

} // namespace TaskBillingTestFile
#include "TaskBillingTest.moc"
