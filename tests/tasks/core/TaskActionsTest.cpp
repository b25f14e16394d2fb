/*
 * Runs the task actions against a store opened in a fresh data directory and reads the result back
 * from the stored tasks. The clock is pinned, so completion dates can be compared exactly. Actions
 * are wrapped in traceAction where the number of store changes and undo steps matters, and refused
 * actions are checked by comparing the whole database with a copy taken before.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"

#include <QTest>

namespace TaskActionsTestFile {

// What the done mark, the Status items and drops on the board do to the stored task.
class TaskActionsTest : public QObject {
    Q_OBJECT
    std::optional<FreshDataDir> m_dir;
    const QDateTime m_now = localTime(2026, 3, 10, 18, 0).toUTC();

    static TaskItem task(int n, TaskStatus status, std::optional<double> order = std::nullopt) {
        TaskItem t = TaskItem::create(QString::number(n));
        t.id = testId(n);
        t.status = status;
        t.sortOrder = order;
        // A done task starts with a date well before the pinned time, so a test can tell a renewed
        // date from one that was kept.
        if (status == TaskStatus::done)
            t.completedAt = localTime(2026, 1, 1).toUTC();
        return t;
    }

    // The result of the lookup is dereferenced directly, so the id must belong to a stored task.
    static const TaskItem& stored(Store& store, int n) { return *store.db().tasks.byId(testId(n)); }

private Q_SLOTS:
    // QTest runs this before each test function and again for each data row, so no row sees the
    // tasks of another.
    void init() {
        m_dir.emplace();
        Clock::setNow(m_now);
    }
    void cleanup() {
        // The time is set on no object, so it would outlast this test if it were not taken back.
        // The stores are locals of the test functions and are gone by now, before the directory is
        // reset.
        Clock::setNow(std::nullopt);
        m_dir.reset();
    }

    void doneMarkSetsAndClearsTheCompletionDate() {
        Store store{m_dir->options()};
        store.update([](Database& db) { db.tasks = {task(1, TaskStatus::review, 4.0)}; });
        const ActionTrace trace = traceAction(store, [&] { TaskActions::toggleDone(store, testId(1)); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QCOMPARE(stored(store, 1).status, TaskStatus::done);
        QCOMPARE(stored(store, 1).completedAt, std::optional(m_now));
        // Back to To do, not to Review; the board's order is kept.
        TaskActions::toggleDone(store, testId(1));
        QCOMPARE(stored(store, 1).status, TaskStatus::todo);
        QVERIFY(!stored(store, 1).completedAt);
        QCOMPARE(stored(store, 1).sortOrder, std::optional(4.0));
    }

    void statusItems() {
        Store store{m_dir->options()};
        store.update([](Database& db) { db.tasks = {task(1, TaskStatus::done)}; });
        // Setting done on a done task is not a no-op: the date moves from 1 January to the pinned
        // time.
        TaskActions::setStatus(store, testId(1), TaskStatus::done);
        QCOMPARE(stored(store, 1).completedAt, std::optional(m_now)); // renewed
        TaskActions::setStatus(store, testId(1), TaskStatus::inProgress);
        QVERIFY(!stored(store, 1).completedAt);
        // A task that is gone: nothing.
        const Database before = store.db();
        TaskActions::setStatus(store, testId(5), TaskStatus::done);
        TaskActions::toggleDone(store, testId(5));
        QVERIFY(store.db() == before);
    }

    void droppedTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString id = TaskActions::dragText(testId(2));
        QTest::newRow("dragged id") << id << true;
        QTest::newRow("lower-case id") << id.toLower() << true;
        // QUuid itself can read an id in braces, so this row shows that a drop is stricter than a
        // plain parse.
        QTest::newRow("braces") << QLatin1Char('{') + id + QLatin1Char('}') << false;
        QTest::newRow("plain text") << QStringLiteral("Build menu page") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not hexadecimal") << QStringLiteral("ZZZZZZZZ-0000-0000-0000-000000000000") << false;
        // Well formed, but only tasks 1 and 2 are stored, so the id has to be looked up and not
        // just read.
        QTest::newRow("unknown task") << TaskActions::dragText(testId(7)) << false;
    }
    void droppedTexts() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Store store{m_dir->options()};
        store.update([](Database& db) {
            db.tasks = {task(1, TaskStatus::todo, 1.0), task(2, TaskStatus::done)};
        });
        // Settles the setup's own undo step before counting. The same call after a refused drop
        // brings out a step that would otherwise still be pending.
        store.checkpoint();
        const Database before = store.db();
        const int steps = int(store.undoStack().size());
        QCOMPARE(TaskActions::dropOnColumn(store, text, TaskStatus::inProgress, {}), accepted);
        if (!accepted) {
            QVERIFY(store.db() == before);
            store.checkpoint();
            QCOMPARE(int(store.undoStack().size()), steps);
        } else {
            QCOMPARE(stored(store, 2).status, TaskStatus::inProgress);
            QVERIFY(!stored(store, 2).completedAt);
        }
    }

    void dropsOnTheBoard() {
        Store store{m_dir->options()};
        store.update([](Database& db) {
            db.tasks = {task(1, TaskStatus::todo, 1.0), task(2, TaskStatus::todo, 2.0),
                        task(3, TaskStatus::done), task(4, TaskStatus::review, 9.0)};
        });
        // A copy of the To-do cards taken before any drop. The later drops pass this same list, so
        // it lacks card 3 even after that card has joined the column.
        const QList<TaskItem> todo = {stored(store, 1), stored(store, 2)};

        // A Done card on a To-do card: in front of it, To do, no completion date, one undo step.
        const ActionTrace trace = traceAction(store, [&] {
            QVERIFY(TaskActions::dropOnCard(store, TaskActions::dragText(testId(3)), testId(2), todo));
        });
        // Status, completion date and sort value all change in this drop, yet the store must
        // report a single change.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(stored(store, 3).status, TaskStatus::todo);
        QVERIFY(!stored(store, 3).completedAt);
        // Halfway between card 1 at 1.0 and card 2 at 2.0.
        QCOMPARE(stored(store, 3).sortOrder, std::optional(1.5));

        // A card dropped on itself: nothing.
        QVERIFY(!TaskActions::dropOnCard(store, TaskActions::dragText(testId(2)), testId(2), todo));

        // On the Done column: completed now, order kept; on the To-do background: the end.
        QVERIFY(TaskActions::dropOnColumn(store, TaskActions::dragText(testId(4)), TaskStatus::done, todo));
        QCOMPARE(stored(store, 4).completedAt, std::optional(m_now));
        QCOMPARE(stored(store, 4).sortOrder, std::optional(9.0));
        QVERIFY(TaskActions::dropOnColumn(store, TaskActions::dragText(testId(4)), TaskStatus::todo, todo));
        QCOMPARE(stored(store, 4).status, TaskStatus::todo);
        // The largest value in the passed list is 2.0, so the end is 3.0. The card's earlier 9.0
        // is replaced, while the drop on Done left it alone.
        QCOMPARE(stored(store, 4).sortOrder, std::optional(3.0));
        QVERIFY(!stored(store, 4).completedAt);
    }
};

TAMREL_TEST(TaskActionsTest)

} // namespace TaskActionsTestFile
#include "TaskActionsTest.moc"
