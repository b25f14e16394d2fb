/*
 * Exercises the operations on time entries twice over: on a plain Database, where the returned
 * flag and the resulting lists are checked, and through a Store, where the changed signal and the
 * undo history are. The tests start from workspace(), whose entries are all free, and lock one by
 * pointing its invoiceId at the invoice with testId(200). Projects and entries are then reached by
 * index, so the order in which workspace() lists them is part of what the tests rely on.
 */
#include "TestSupport.h"

#include "store/core/Store.h"
#include "time/core/TimeEntries.h"

#include <QSignalSpy>
#include <QTest>

namespace TimeEntriesTestFile {

// n serves as the id, the note and the day in March 2026, so it has to be a valid day of that
// month. The fixed id replaces the one from create, which lets expected lists be written out by
// hand.
TimeEntry entry(int n, double hours, bool billable = true) {
    TimeEntry e = TimeEntry::create(hours, QStringLiteral("e%1").arg(n), billable, localTime(2026, 3, n));
    e.id = testId(n);
    return e;
}

// Two projects: A holds entries 1, 2, 3; B holds 4. Task 50 is A's, task 51 is B's.
Database workspace() {
    // Each project's id has to be replaced before its task is created, because TaskItem::create is
    // given that id as the link.
    Database db;
    Project a = Project::create(QStringLiteral("A"));
    a.id = testId(100);
    a.timeEntries = {entry(1, 1), entry(2, 2), entry(3, 3, false)};
    Project b = Project::create(QStringLiteral("B"));
    b.id = testId(101);
    b.timeEntries = {entry(4, 4)};
    db.projects = {a, b};
    TaskItem ta = TaskItem::create(QStringLiteral("Logo"), a.id);
    ta.id = testId(50);
    TaskItem tb = TaskItem::create(QStringLiteral("Copy"), b.id);
    tb.id = testId(51);
    db.tasks = {ta, tb};
    // The invoice is in the list but no entry points to it yet; a test that needs locked time sets
    // the link itself.
    Invoice invoice = Invoice::create();
    invoice.id = testId(200);
    invoice.number = QStringLiteral("INV-0007");
    db.invoices = {invoice};
    return db;
}

// Keeps the order of the entries, so comparing the result checks their positions as well as which
// ones are there.
QList<QUuid> ids(const QList<TimeEntry>& entries) {
    QList<QUuid> result;
    for (const TimeEntry& e : entries)
        result << e.id;
    return result;
}

class TimeEntriesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsAnEntryWhereverItLives() {
        const Database db = workspace();
        const auto found = TimeEntries::timeEntry(db, testId(4));
        // QVERIFY leaves the test when nothing was found, which keeps the dereferences below from
        // reading an empty optional.
        QVERIFY(found);
        QCOMPARE(found->projectId, testId(101));
        QCOMPARE(found->entry.hours, 4.0);
        QVERIFY(!TimeEntries::timeEntry(db, testId(99)));
    }

    // Any invoice in the list locks its time; one that is gone (binned) does not.
    void lockedTimeSurvivesEveryOperation_data() {
        QTest::addColumn<QString>("invoiceState");
        QTest::addColumn<bool>("locked");
        QTest::newRow("draft") << "draft" << true;
        QTest::newRow("sent") << "sent" << true;
        QTest::newRow("void") << "void" << true;
        QTest::newRow("binned") << "binned" << false;
    }
    // Puts entry 2 on the invoice, brings the invoice into the state of the row, then tries each
    // operation together with a free entry. Locked time has to stay as it was while the free entry
    // beside it still changes.
    void lockedTimeSurvivesEveryOperation() {
        QFETCH(QString, invoiceState);
        QFETCH(bool, locked);
        Database db = workspace();
        db.projects[0].timeEntries[1].invoiceId = testId(200);
        if (invoiceState == QLatin1String("sent"))
            db.invoices[0].sentAt = localTime(2026, 3, 5);
        if (invoiceState == QLatin1String("void"))
            db.invoices[0].voided = true;
        // The entry keeps its invoiceId here, so this row shows that the link alone does not lock:
        // the invoice must also be in the list.
        if (invoiceState == QLatin1String("binned"))
            db.invoices.clear();
        const TimeEntry stored = db.projects[0].timeEntries[1];
        QCOMPARE(TimeEntries::isLocked(db, stored), locked);
        // Id 99 belongs to no entry and drops out of the answer in both cases.
        QCOMPARE(TimeEntries::free(db, {testId(1), testId(2), testId(99)}),
                 locked ? QSet<QUuid>({testId(1)}) : QSet<QUuid>({testId(1), testId(2)}));

        TimeEntry edited = stored;
        edited.hours = 9;
        // Each operation works on its own copy of db, so the result of one does not feed the next.
        Database updated = db;
        QCOMPARE(TimeEntries::updateTime(updated, edited, testId(100)), !locked);
        const TimeEntry after = updated.projects[0].timeEntries[1];
        QCOMPARE(after.hours, locked ? 2.0 : 9.0);
        // Saving free time drops a link to an invoice that is gone.
        QCOMPARE(after.invoiceId.has_value(), locked);

        Database toggled = db;
        // True in both cases, since entry 3 is free and flips even when entry 2 is locked.
        QVERIFY(TimeEntries::toggleBillable(toggled, {testId(2), testId(3)}));
        // Entry 2 starts out billable: locked it stays true, free it flips to false, so the
        // expected value equals locked.
        QCOMPARE(toggled.projects[0].timeEntries[1].billable, locked);
        QVERIFY(toggled.projects[0].timeEntries[2].billable); // the free one flips

        Database deleted = db;
        // Entry 1 is free, so something is deleted in both cases; a locked entry 2 stays behind
        // with entry 3.
        QVERIFY(TimeEntries::deleteTime(deleted, {testId(2), testId(1)}));
        QCOMPARE(ids(deleted.projects[0].timeEntries),
                 locked ? QList<QUuid>({testId(2), testId(3)}) : QList<QUuid>({testId(3)}));
    }

    // Covers a locked entry, an id that is not there, an empty selection and an edit of locked
    // time. The signal count is read once after all four calls, so a single needless change by one
    // of them fails the test.
    void lockedOnlySelectionChangesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        Database db = workspace();
        db.projects[0].timeEntries[0].invoiceId = testId(200);
        store.update([&](Database& next) { next = db; });
        // The setup is an undo step of its own. It has to be cleared, and the spy made after it,
        // or canUndo and the count would report the setup instead of the calls under test.
        store.clearUndoHistory();
        QSignalSpy changed(&store, &Store::changed);
        TimeEntries::deleteTime(store, {testId(1)});
        TimeEntries::toggleBillable(store, {testId(1), testId(99)});
        TimeEntries::deleteTime(store, {});
        TimeEntries::updateTime(store, entry(1, 5), testId(100));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!store.canUndo());
    }

    // The columns a and b are the ids expected in the two projects afterwards. An entry that stays
    // keeps its place between 1 and 3; one that moves goes to the end of B, giving 4, 2.
    void updateInPlaceOrMoves_data() {
        QTest::addColumn<QUuid>("target");
        QTest::addColumn<QUuid>("task");
        QTest::addColumn<QList<QUuid>>("a");
        QTest::addColumn<QList<QUuid>>("b");
        QTest::addColumn<bool>("keepsTask");
        const QList<QUuid> stayed{testId(1), testId(2), testId(3)};
        const QList<QUuid> left{testId(1), testId(3)};
        QTest::newRow("same project, own task")
            << testId(100) << testId(50) << stayed << QList<QUuid>{testId(4)} << true;
        QTest::newRow("same project, other project's task")
            << testId(100) << testId(51) << stayed << QList<QUuid>{testId(4)} << false;
        QTest::newRow("same project, gone task")
            << testId(100) << testId(77) << stayed << QList<QUuid>{testId(4)} << false;
        QTest::newRow("moved, task of the new project")
            << testId(101) << testId(51) << left << QList<QUuid>{testId(4), testId(2)} << true;
        QTest::newRow("moved, task of the old project")
            << testId(101) << testId(50) << left << QList<QUuid>{testId(4), testId(2)} << false;
    }
    void updateInPlaceOrMoves() {
        QFETCH(QUuid, target);
        QFETCH(QUuid, task);
        QFETCH(QList<QUuid>, a);
        QFETCH(QList<QUuid>, b);
        QFETCH(bool, keepsTask);
        Database db = workspace();
        // Built afresh with the id of a stored entry, because updateTime finds the entry to
        // replace by its id.
        TimeEntry edited = entry(2, 2.5);
        edited.taskId = task;
        edited.note = QStringLiteral("changed");
        QVERIFY(TimeEntries::updateTime(db, edited, target));
        QCOMPARE(ids(db.projects[0].timeEntries), a);
        QCOMPARE(ids(db.projects[1].timeEntries), b);
        const auto found = TimeEntries::timeEntry(db, testId(2));
        QCOMPARE(found->projectId, target);
        QCOMPARE(found->entry.hours, 2.5);
        QCOMPARE(found->entry.note, QStringLiteral("changed"));
        // A task survives just when it belongs to the target project. Moving to B (101) with A's
        // task 50 clears the link, and so does task 77, which does not exist.
        QCOMPARE(found->entry.taskId, keepsTask ? std::optional<QUuid>(task) : std::nullopt);
    }

    // The target has to be looked up before the entry leaves its old project; otherwise a bad id
    // would lose the time. Entry 2 is still in place with its 2 hours.
    void updateToAnUnknownProjectChangesNothing() {
        Database db = workspace();
        QVERIFY(!TimeEntries::updateTime(db, entry(2, 7), testId(999)));
        QCOMPARE(db.projects[0].timeEntries[1].hours, 2.0);
    }

    void oneUserActionIsOneUndoStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& next) { next = workspace(); });
        store.clearUndoHistory();
        QSignalSpy changed(&store, &Store::changed);
        // Entries in two projects: both go in one change.
        TimeEntries::deleteTime(store, {testId(1), testId(4)});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ids(store.db().projects[0].timeEntries), QList<QUuid>({testId(2), testId(3)}));
        QVERIFY(store.db().projects[1].timeEntries.isEmpty());
        // A single undo has to bring back both entries, one in each project.
        store.undo();
        QCOMPARE(store.db().projects[0].timeEntries.size(), 3);
        QCOMPARE(store.db().projects[1].timeEntries.size(), 1);
    }

    // The copy shares its project records with the original until one is written. Deleting from A
    // must split off A's record and leave B's shared, so code that compares records by identity
    // sees B as unchanged.
    void deleteWritesOnlyTheProjectsItChanges() {
        Database db = workspace();
        const Database before = db;
        QVERIFY(TimeEntries::deleteTime(db, {testId(1)}));
        QVERIFY(!db.projects.sharesWith(0, before.projects, 0));
        QVERIFY(db.projects.sharesWith(1, before.projects, 1));
    }

    void logTimeAppendsToTheProject() {
        Database db = workspace();
        QVERIFY(TimeEntries::logTime(db, testId(101), entry(9, 1)));
        QCOMPARE(ids(db.projects[1].timeEntries), QList<QUuid>({testId(4), testId(9)}));
        // With no such project, nothing is logged and the result is false.
        QVERIFY(!TimeEntries::logTime(db, testId(999), entry(10, 1)));
    }

    // Edit needs exactly one row, locked or not. Toggle and remove need at least one free row, so
    // a mix of locked and free still offers them.
    void menuState_data() {
        QTest::addColumn<QList<QUuid>>("rows");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("others");
        QTest::newRow("one free") << QList<QUuid>{testId(2)} << true << true;
        QTest::newRow("one locked") << QList<QUuid>{testId(1)} << true << false;
        QTest::newRow("locked and free") << QList<QUuid>{testId(1), testId(2)} << false << true;
        QTest::newRow("locked only") << QList<QUuid>{testId(1), testId(4)} << false << false;
        QTest::newRow("none") << QList<QUuid>{} << false << false;
    }
    void menuState() {
        QFETCH(QList<QUuid>, rows);
        QFETCH(bool, edit);
        QFETCH(bool, others);
        Database db = workspace();
        // Locks entries 1 and 4, one in each project; entries 2 and 3 stay free.
        db.projects[0].timeEntries[0].invoiceId = testId(200);
        db.projects[1].timeEntries[0].invoiceId = testId(200);
        const auto state = TimeEntries::menuState(db, QSet<QUuid>(rows.cbegin(), rows.cend()));
        QCOMPARE(state.edit, edit);
        QCOMPARE(state.toggle, others);
        QCOMPARE(state.remove, others);
    }

    void lockedAlertTexts() {
        const Database db = workspace();
        QCOMPARE(TimeEntries::lockedMessage(db.invoices.first()), QStringLiteral("This time is on INV-0007"));
        // Checks just the opening words, so the rest of the text can change without touching this
        // test.
        QVERIFY(TimeEntries::lockedInfo().startsWith(
            QStringLiteral("To change it, take its line off the invoice")));
    }
};

TAMREL_TEST(TimeEntriesTest)

} // namespace TimeEntriesTestFile
#include "TimeEntriesTest.moc"
