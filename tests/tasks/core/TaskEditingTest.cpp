/*
 * Checks the rules behind the task editor without opening a window. The questions asked while
 * editing work on a plain Database, while saving goes through a Store so that changes and undo
 * steps can be counted. Logged time lives in the project's list of entries, each tied to its task
 * by id, which is why saving typed hours needs a project that exists and touches two records at
 * once.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/TaskTime.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskEditing.h"

#include <QTest>

namespace TaskEditingTestFile {

// The task editor's rules: when Save is offered, the estimate copied into Add time, and what
// Save writes.
class TaskEditingTest : public QObject {
    Q_OBJECT
    std::optional<FreshDataDir> m_dir;
    const QDateTime m_now = localTime(2026, 3, 10, 18, 0).toUTC();

    // The id comes from the number, so a draft made for testId(n) belongs to this project.
    static Project project(int n, BudgetType budget = BudgetType::fixed) {
        Project p = Project::create(QStringLiteral("P") + QString::number(n));
        p.id = testId(n);
        p.budgetType = budget;
        return p;
    }

private Q_SLOTS:
    void init() {
        m_dir.emplace();
        Clock::setNow(m_now);
    }
    void cleanup() {
        Clock::setNow(std::nullopt);
        m_dir.reset();
    }

    void canSave_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("enabled");
        // Empty hours mean there is no time to log and do not block Save. Once something is typed,
        // it has to be a finite number above zero.
        QTest::newRow("title") << "Logo  "
                               << "" << true;
        QTest::newRow("blank title") << " \t "
                                     << "" << false;
        QTest::newRow("empty title") << ""
                                     << "" << false;
        QTest::newRow("1:30") << "Logo"
                              << "1:30" << true;
        // A comma works as the decimal mark.
        QTest::newRow("1,5") << "Logo"
                             << "1,5" << true;
        QTest::newRow("zero") << "Logo"
                              << "0" << false;
        QTest::newRow("not a number") << "Logo"
                                      << "soon" << false;
        // Number parsers commonly accept this word as a value, so being parsed is not enough; the
        // hours must be finite too.
        QTest::newRow("infinity") << "Logo"
                                  << "inf" << false;
        QTest::newRow("negative") << "Logo"
                                  << "-1" << false;
        // The whole text has to be readable; the valid start "1:3" must not be taken as the
        // answer.
        QTest::newRow("slip in the minutes") << "Logo"
                                             << "1:3x" << false;
        QTest::newRow("letters after the hours") << "Logo"
                                                 << "12abc" << false;
    }
    void canSave() {
        QFETCH(QString, title);
        QFETCH(QString, hours);
        QFETCH(bool, enabled);
        QCOMPARE(TaskEditing::canSave(title, hours), enabled);
    }

    void estimateFill() {
        Database db;
        db.projects = {project(1)};
        TaskItem t = TaskEditing::draft(testId(1));
        t.estimateHours = 2;
        // The estimate is offered when the status becomes done, the hours field is empty, the
        // estimate is above zero and no time is logged yet. The steps below break one of these at
        // a time. A whole number is written bare, as "2", and 1.5 as "1.50".
        QCOMPARE(TaskEditing::estimateFill(db, t, TaskStatus::done, QString()),
                 std::optional(QStringLiteral("2")));
        QVERIFY(!TaskEditing::estimateFill(db, t, TaskStatus::review, QString()));
        // Hours the user has typed must not be replaced by the estimate.
        QVERIFY(!TaskEditing::estimateFill(db, t, TaskStatus::done, QStringLiteral("3")));
        t.estimateHours = 1.5;
        QCOMPARE(TaskEditing::estimateFill(db, t, TaskStatus::done, QString()),
                 std::optional(QStringLiteral("1.50")));
        t.estimateHours = 0;
        QVERIFY(!TaskEditing::estimateFill(db, t, TaskStatus::done, QString()));
        // A stored task with time logged against it already.
        t.estimateHours = 2;
        // The task has to be in the database before time can be logged against it; until here it
        // was a loose draft.
        db.tasks = {t};
        QVERIFY(TaskTime::logTime(db, t.id, 0.25, QString()));
        // A quarter of an hour against an estimate of two is enough to stop the offer; the
        // remainder is not suggested.
        QVERIFY(!TaskEditing::estimateFill(db, t, TaskStatus::done, QString()));
    }

    void billableStartsFromTheProject() {
        Database db;
        db.projects = {project(1), project(2, BudgetType::nonBillable)};
        QVERIFY(TaskEditing::initialBillable(db, TaskEditing::draft(testId(1))));
        QVERIFY(!TaskEditing::initialBillable(db, TaskEditing::draft(testId(2))));
        // With no project, or with an id that matches none as in the next check, time starts as
        // billable.
        QVERIFY(TaskEditing::initialBillable(db, TaskEditing::draft(std::nullopt)));
        QVERIFY(TaskEditing::initialBillable(db, TaskEditing::draft(testId(3))));
    }

    void savingADoneTaskLogsItsTimeInOneStep() {
        Store store{m_dir->options()};
        // The task is given no assignee, so the entry is expected to fall to this member.
        // logTimeRules covers a task that has one.
        const QUuid me = testId(20);
        store.update([&](Database& db) {
            db.projects = {project(1)};
            db.settings.meId = me;
        });
        TaskItem t = TaskEditing::draft(testId(1));
        t.title = QStringLiteral("Logo ");
        t.status = TaskStatus::done;
        std::optional<TaskItem> saved;
        const ActionTrace trace = traceAction(store, [&] {
            // The last argument turns billable off although the project is a fixed-price one, so
            // the entry must follow the editor's choice and not the project.
            saved =
                TaskEditing::save(store, t, QStringLiteral("1:30"), QStringLiteral("\t sketches "), false);
        });
        // The task and its time entry are written together, so one undo takes back both.
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(saved);
        QCOMPARE(saved->completedAt, std::optional(m_now));
        QCOMPARE(store.db().tasks.size(), 1);
        // The title is stored as typed, trailing space included, whereas the note below is
        // trimmed.
        QCOMPARE(store.db().tasks[0].title, QStringLiteral("Logo "));
        const QList<TimeEntry> entries = store.db().projects[0].timeEntries;
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].hours, 1.5);
        QCOMPARE(entries[0].date, m_now);
        QCOMPARE(entries[0].note, QStringLiteral("sketches"));
        QCOMPARE(entries[0].taskId, std::optional(t.id));
        QCOMPARE(entries[0].memberId, std::optional(me));
        QVERIFY(!entries[0].billable);
        QCOMPARE(TaskTime::loggedHours(store.db(), t.id), 1.5);

        // Saved again while done: the date stays, and with nothing changed nothing is written.
        Clock::setNow(m_now.addDays(1));
        // The clock now stands a day later, so a date set anew would differ from the one kept.
        TaskItem again = *saved;
        const ActionTrace unchanged = traceAction(store, [&] {
            QCOMPARE(TaskEditing::save(store, again, QString(), QString(), true)->completedAt,
                     std::optional(m_now));
        });
        QCOMPARE(unchanged.changes, 0);
        QCOMPARE(unchanged.undoSteps, 0);
        // Moved back to In progress: cleared.
        again.status = TaskStatus::inProgress;
        QVERIFY(!TaskEditing::save(store, again, QString(), QString(), true)->completedAt);
        QVERIFY(!store.db().tasks[0].completedAt);
        // Reopening the task clears its completion date but leaves the logged time. The saves with
        // empty hours added no second entry.
        QCOMPARE(store.db().projects[0].timeEntries.size(), 1);
    }

    // Typed hours are never dropped: without a project that exists, Save says why and writes nothing.
    void typedHoursNeedAProject_data() {
        QTest::addColumn<std::optional<QUuid>>("projectId");
        QTest::newRow("no project") << std::optional<QUuid>();
        // Only project 1 is stored, so this id leads nowhere.
        QTest::newRow("deleted project") << std::optional(testId(9));
    }
    void typedHoursNeedAProject() {
        QFETCH(std::optional<QUuid>, projectId);
        Store store{m_dir->options()};
        store.update([&](Database& db) { db.projects = {project(1)}; });
        TaskItem t = TaskEditing::draft(projectId);
        t.title = QStringLiteral("Logo");
        // canSave looks at title and hours alone, so a missing project has to be caught by this
        // separate check. Its message must name the field the user has to clear.
        const auto problem = TaskEditing::saveProblem(store.db(), t, QStringLiteral("2"));
        QVERIFY(problem);
        QVERIFY(problem->contains(QStringLiteral("Add time")));
        const Database before = store.db();
        // Saving refuses by itself, whether or not the caller asked for the problem first, and
        // does not store the task without its hours.
        QVERIFY(!TaskEditing::save(store, t, QStringLiteral("2"), QString(), true));
        QVERIFY(store.db() == before);
        // Without typed hours the task saves as it is.
        QVERIFY(!TaskEditing::saveProblem(store.db(), t, QString()));
        // This holds for the deleted project as well: the stale id does not stop the task from
        // being saved.
        QVERIFY(TaskEditing::save(store, t, QString(), QString(), true));
        QCOMPARE(store.db().tasks.size(), 1);
    }

    void logTimeRules() {
        Database db;
        db.projects = {project(1, BudgetType::nonBillable)};
        TaskItem t = TaskEditing::draft(testId(1));
        t.assigneeId = testId(30);
        // Set weeks before the pinned time, so the entry's date shows which of the two was used.
        t.completedAt = localTime(2026, 2, 1).toUTC();
        db.tasks = {t};
        // Zero hours and an unknown task are both refused, each reported through the return value.
        QVERIFY(!TaskTime::logTime(db, t.id, 0, QString()));
        QVERIFY(!TaskTime::logTime(db, testId(99), 1, QString()));
        QVERIFY(TaskTime::logTime(db, t.id, 1.25, QStringLiteral("n")));
        const TimeEntry& entry = db.projects[0].timeEntries[0];
        QCOMPARE(entry.date, *t.completedAt);
        QCOMPARE(entry.memberId, t.assigneeId);
        // No billable choice is passed in this call, so the project's budget type decides.
        QVERIFY(!entry.billable);
        QVERIFY(!entry.invoiceId);
    }
};

TAMREL_TEST(TaskEditingTest)

} // namespace TaskEditingTestFile
#include "TaskEditingTest.moc"
