/*
 * Checks how a running timer turns into a time entry: how its length is rounded, when the user is
 * asked about a long run, and how many changes to the store it takes. No test waits for real time;
 * each sets Clock to a fixed start, starts the timer, moves Clock on and stops or switches. The
 * question about long timers is answered by a scripted object that also counts how often it was
 * asked, so its answer must be set before the call that may ask.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "store/core/WorkTimer.h"

#include <QTest>

namespace WorkTimerTestFile {

class WorkTimerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, even a failed one, so a
    // fixed time never reaches the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void timerLogging_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<TimeRounding>("rounding");
        QTest::addColumn<double>("logged"); // -1: nothing logged
        // 20 seconds are 0.0056 hours, which would round to 0.01, so an empty log means that very
        // short runs are dropped before rounding.
        QTest::newRow("20 seconds") << 20 << TimeRounding::exact << -1.0;
        QTest::newRow("30 seconds exact") << 30 << TimeRounding::exact << 0.01;
        // The nearest quarter to 30 seconds is zero, yet a quarter is logged: rounding doesn't
        // bring a counted run down to nothing.
        QTest::newRow("30 seconds nearest15") << 30 << TimeRounding::nearest15 << 0.25;
        QTest::newRow("30 seconds up15") << 30 << TimeRounding::up15 << 0.25;
        // 4830 / 3600 is 1.3417, kept to two decimals.
        QTest::newRow("1:20:30 exact") << 4830 << TimeRounding::exact << 1.34;
        // 22 minutes are 7 from 15 and 8 from 30, so this is just under the point where it would
        // turn to 0.5.
        QTest::newRow("22 minutes nearest15") << 1320 << TimeRounding::nearest15 << 0.25;
        QTest::newRow("16 minutes up15") << 960 << TimeRounding::up15 << 0.5;
        // A full quarter stays as it is; rounding up must not add another.
        QTest::newRow("15 minutes up15") << 900 << TimeRounding::up15 << 0.25;
        // Eight hours to the second still ask nothing; longTimerAsksFirst goes one second further
        // and is asked.
        QTest::newRow("exactly 8 hours") << 8 * 3600 << TimeRounding::exact << 8.0;
    }
    void timerLogging() {
        QFETCH(int, seconds);
        QFETCH(TimeRounding, rounding);
        QFETCH(double, logged);
        FreshDataDir dir;
        Store store{dir.options()};
        ScriptedLongTimer question;
        store.setLongTimerQuestion(&question);
        Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) {
            db.studio.timeRounding = rounding;
            db.projects.append(project);
        });
        const QDateTime start = localTime(2024, 6, 3, 9);
        Clock::setNow(start);
        WorkTimer::start(store, project.id, std::nullopt, QStringLiteral("Build"));
        Clock::setNow(start.addSecs(seconds));
        // Stopping succeeds even when the run was too short to log, and the timer is cleared all
        // the same.
        QVERIFY(WorkTimer::stop(store));
        QVERIFY(!store.db().timer);
        QCOMPARE(question.asked, 0);
        const auto entries = store.db().projects.first().timeEntries;
        if (logged < 0) {
            QVERIFY(entries.isEmpty());
            return;
        }
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().hours, logged);
        // The entry is dated by when the work began, not when the timer stopped.
        QCOMPARE(entries.first().date, start);
        QCOMPARE(entries.first().note, QStringLiteral("Build"));
        QVERIFY(entries.first().billable);
        QCOMPARE(entries.first().memberId, store.db().settings.meId);
    }

    void longTimerAsksFirst() {
        FreshDataDir dir;
        Store store{dir.options()};
        ScriptedLongTimer question;
        store.setLongTimerQuestion(&question);
        Project project = Project::create(QStringLiteral("Site"));
        // The entry takes this over from the project: it must come out as not billable, unlike
        // those in timerLogging.
        project.budgetType = BudgetType::nonBillable;
        Project other = Project::create(QStringLiteral("Other"));
        store.update([&](Database& db) { db.projects = {project, other}; });
        const QDateTime start = localTime(2024, 6, 3, 8);
        Clock::setNow(start);
        WorkTimer::start(store, project.id, std::nullopt, QString());
        Clock::setNow(start.addSecs(8 * 3600 + 1));

        question.answer = {LongTimerAnswer::Kind::keepRunning, 0};
        // Starting another timer has to stop the first, so it asks too. Keeping the old one
        // running means the new one isn't started.
        WorkTimer::start(store, other.id, std::nullopt, QString()); // the old one keeps running
        QCOMPARE(question.asked, 1);
        QCOMPARE(question.askedAbout, QStringLiteral("Site"));
        QCOMPARE(store.db().timer->projectId, project.id);

        // The hours given in the answer replace the measured 8 hours and 1 second.
        question.answer = {LongTimerAnswer::Kind::log, 7.5};
        QVERIFY(WorkTimer::stop(store));
        QCOMPARE(store.db().projects.first().timeEntries.first().hours, 7.5);
        QVERIFY(!store.db().projects.first().timeEntries.first().billable);

        WorkTimer::start(store, other.id, std::nullopt, QString());
        Clock::setNow(Clock::now().addSecs(9 * 3600));
        // The project goes while its timer runs, so the question has no name to show and stopping
        // must work without a place to log to.
        store.update([&](Database& db) { db.projects.removeAt(db.projects.indexOfId(other.id)); });
        question.answer = {LongTimerAnswer::Kind::discard, 0};
        QVERIFY(WorkTimer::stop(store));
        QCOMPARE(question.askedAbout, QStringLiteral("No project"));
        QVERIFY(!store.db().timer);
    }

    // Starting a timer while another runs logs the old one and starts the new one in one change.
    void switchingTimersIsOneChange() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project first = Project::create(QStringLiteral("First"));
        Project second = Project::create(QStringLiteral("Second"));
        store.update([&](Database& db) { db.projects = {first, second}; });
        const QDateTime start = localTime(2024, 6, 3, 9);
        Clock::setNow(start);
        WorkTimer::start(store, first.id, std::nullopt, QString());
        Clock::setNow(start.addSecs(3600));

        // The action runs inside the trace; the checks below need its result to be standing in the
        // store afterwards.
        const ActionTrace trace =
            traceAction(store, [&] { WorkTimer::start(store, second.id, std::nullopt, QString()); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(store.db().timer->projectId, second.id);
        QCOMPARE(store.db().projects.first().timeEntries.size(), 1);

        Clock::setNow(start.addSecs(7200));
        // A failing QVERIFY in here leaves only the lambda, so the checks after it still run.
        const ActionTrace stop = traceAction(store, [&] { QVERIFY(WorkTimer::stop(store)); });
        QCOMPARE(stop.changes, 1);
        QVERIFY(stop.undoneWhole);
        QVERIFY(!store.db().timer);
        QCOMPARE(store.db().projects[1].timeEntries.size(), 1);
    }
};

TAMREL_TEST(WorkTimerTest)

} // namespace WorkTimerTestFile
#include "WorkTimerTest.moc"
