/*
 * Checks the note and task link that are prepared before a timer starts. One small workspace with
 * fixed ids feeds the cases, so a test can name a task by its number. Most cases run on a plain
 * Database; the start case needs a Store, because starting writes the running timer there. The
 * link is the delicate state: picking a task sets it, while typing, unlinking or moving to another
 * project drops it.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "time/core/TimerDraft.h"

#include <QTest>

namespace TimerDraftTestFile {

TaskItem task(int n, const QString& title, const std::optional<QUuid>& project,
              TaskStatus status = TaskStatus::todo) {
    TaskItem t = TaskItem::create(title, project);
    // Replaces the id from create() with a predictable one, so that expectations can be written as
    // testId(n).
    t.id = testId(n);
    t.status = status;
    return t;
}

// Project 100 has tasks Beta, alpha, Done, alpha (again); project 101 has Copy.
Database workspace() {
    Database db;
    Project a = Project::create(QStringLiteral("A"));
    a.id = testId(100);
    Project b = Project::create(QStringLiteral("B"));
    b.id = testId(101);
    db.projects = {a, b};
    // "alpha" and "Alpha" differ only in case and stand in this order on purpose: a sort that
    // ignores case sees them as equal, so the result shows whether it is stable.
    db.tasks = {task(1, QStringLiteral("Beta"), a.id), task(2, QStringLiteral("alpha"), a.id),
                task(3, QStringLiteral("Archive"), a.id, TaskStatus::done),
                task(4, QStringLiteral("Alpha"), a.id), task(5, QStringLiteral("Copy"), b.id)};
    return db;
}

QStringList titles(const QList<TaskItem>& tasks) {
    QStringList result;
    for (const TaskItem& t : tasks)
        result << t.title;
    return result;
}

class TimerDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this after each test function, even one that a failed check left early, so a
    // fixed time can't leak into the next test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void offeredTasks() {
        const Database db = workspace();
        // Done tasks are left out; case-insensitive order; equal titles keep their order.
        QCOMPARE(titles(TimerDraftRules::offeredTasks(db, testId(100))),
                 QStringList({"alpha", "Alpha", "Beta"}));
        // An id that matches no project gives an empty list.
        QVERIFY(TimerDraftRules::offeredTasks(db, testId(999)).isEmpty());
    }

    void typingPickingAndUnlinking() {
        const Database db = workspace();
        TimerDraft draft;
        // The project comes first, so the later picks are from the project already chosen and
        // leave it as it is.
        draft.chooseProject(db, testId(100));
        draft.type(db, QStringLiteral("Beta")); // typing a title never links
        QVERIFY(!draft.taskId);
        draft.pick(db.tasks.at(0));
        QCOMPARE(draft.taskId, std::optional(testId(1)));
        QCOMPARE(draft.note, QStringLiteral("Beta"));
        QVERIFY(draft.linkedTask(db));
        draft.type(db, QStringLiteral("Beta!"));
        QVERIFY(!draft.taskId);
        QCOMPARE(draft.note, QStringLiteral("Beta!"));
        draft.type(db, QStringLiteral("Beta")); // typing it back does not restore the link
        QVERIFY(!draft.taskId);

        draft.pick(db.tasks.at(0));
        draft.unlink();
        QVERIFY(!draft.taskId);
        QCOMPARE(draft.note, QStringLiteral("Beta"));
        QCOMPARE(TimerDraftRules::linkTooltip(db.tasks.at(0)),
                 QStringLiteral("Time will be logged against \u201CBeta\u201D"));
    }

    // QTest pairs this with choosingAnotherProject() by the _data suffix and runs that function
    // once per row.
    void choosingAnotherProject_data() {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QVariant>("newProject"); // invalid: no project
        QTest::addColumn<bool>("keepsText");
        QTest::newRow("linked, other project") << true << QVariant(testId(101)) << false;
        QTest::newRow("linked, same project") << true << QVariant(testId(100)) << true;
        QTest::newRow("linked, no project") << true << QVariant() << false;
        QTest::newRow("not linked, other project") << false << QVariant(testId(101)) << true;
    }
    void choosingAnotherProject() {
        QFETCH(bool, linked);
        QFETCH(QVariant, newProject);
        QFETCH(bool, keepsText);
        const Database db = workspace();
        TimerDraft draft;
        draft.chooseProject(db, testId(100));
        if (linked)
            draft.pick(db.tasks.at(1));
        else
            draft.type(db, QStringLiteral("alpha"));
        // An invalid QVariant stands for "no project", which a plain QUuid column could not tell
        // apart from an id.
        const auto project = newProject.isValid() ? std::optional(newProject.toUuid()) : std::nullopt;
        draft.chooseProject(db, project);
        QCOMPARE(draft.projectId, project);
        QCOMPARE(draft.note, keepsText ? QStringLiteral("alpha") : QString());
        // Text and link go together for a linked draft: the same project keeps both, another or
        // none clears both. Unlinked text belongs to no task, so it survives the move.
        QCOMPARE(draft.taskId.has_value(), linked && keepsText);
    }

    void startUsesTheTextAsTypedThenEmptiesIt() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& next) { next = workspace(); });
        Clock::setNow(localTime(2026, 3, 12, 9));
        TimerDraft draft;
        QVERIFY(!draft.canStart());
        // With an empty draft, start() must leave the store without a timer.
        draft.start(store);
        QVERIFY(!store.db().timer);

        draft.chooseProject(store.db(), testId(100));
        draft.pick(store.db().tasks.at(0));
        // The trailing space is enough to break the link to task 1. The timer then gets the note
        // "Beta " untrimmed and no task, though the project stays.
        draft.type(store.db(), QStringLiteral("Beta "));
        draft.start(store);
        QVERIFY(store.db().timer);
        QCOMPARE(store.db().timer->projectId, testId(100));
        QCOMPARE(store.db().timer->note, QStringLiteral("Beta "));
        QVERIFY(!store.db().timer->taskId);
        QCOMPARE(draft.note, QString());
        QCOMPARE(draft.projectId, std::optional(testId(100)));

        // The first timer has to go before the second start. The draft kept project 100, so
        // picking a task is enough to make it ready again.
        store.update([](Database& db) { db.timer.reset(); });
        draft.pick(store.db().tasks.at(0));
        draft.start(store);
        QCOMPARE(store.db().timer->taskId, std::optional(testId(1)));
        QVERIFY(!draft.taskId);
    }

    void timerTestTask() {
        Database db = workspace();
        db.tasks.prepend(task(9, QStringLiteral("Loose"), std::nullopt));
        db.tasks.prepend(task(8, QStringLiteral("Finished"), testId(100), TaskStatus::done));
        // The list now begins Finished, Loose, Beta. The first is done and the second has no
        // project, so task 1 is the first that qualifies.
        QCOMPARE(TimerDraftRules::timerTestTask(db)->id, testId(1));
        db.tasks = {task(9, QStringLiteral("Loose"), std::nullopt)};
        QVERIFY(!TimerDraftRules::timerTestTask(db));
    }
};

// The test class is declared in a .cpp file, so the .moc file included at the end has to supply
// its meta-object code.
TAMREL_TEST(TimerDraftTest)

} // namespace TimerDraftTestFile
#include "TimerDraftTest.moc"
