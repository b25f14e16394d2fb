/*
 * Follows a draft of a time entry from its start, through edits of its fields, to the point where
 * it is written to a Store. forNew starts from an optional project and forEdit from a stored
 * entry; chooseProject and hoursText change the draft alone, and the store changes with confirm or
 * remove. The typed hours stay text beside the stored number, so an edit that leaves them alone
 * does not round the value.
 */
#include "TestSupport.h"

#include "store/core/Store.h"
#include "time/core/TimeEntryDraft.h"

#include <QTest>

namespace TimeEntryDraftTestFile {

// The stored entry has 1.3333 hours, which shows as 1.33, so a test can tell the kept value from
// the typed one. Its task is done and belongs to the hourly project, while the internal project
// has an open task of its own.
Database workspace() {
    Database db;
    Project hourly = Project::create(QStringLiteral("Hourly"));
    hourly.id = testId(100);
    hourly.budgetType = BudgetType::hourly;
    Project internal = Project::create(QStringLiteral("Internal"));
    internal.id = testId(101);
    internal.budgetType = BudgetType::nonBillable;
    TimeEntry stored = TimeEntry::create(1.3333, QStringLiteral("Sketches"), true, localTime(2026, 3, 2));
    stored.id = testId(1);
    TaskItem logo = TaskItem::create(QStringLiteral("Logo"), hourly.id);
    logo.id = testId(50);
    logo.status = TaskStatus::done;
    stored.taskId = logo.id;
    hourly.timeEntries = {stored};
    db.projects = {hourly, internal};
    db.tasks = {logo, TaskItem::create(QStringLiteral("Plan"), internal.id)};
    db.settings.meId = testId(7);
    return db;
}

class TimeEntryDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The preset is a QVariant so that a row can say there is no project at all, which differs
    // from an id whose project is gone. Both of those start billable; a non-billable project turns
    // the flag off.
    void newEntryStartsFromThePresetProject_data() {
        QTest::addColumn<QVariant>("preset");
        QTest::addColumn<bool>("billable");
        QTest::newRow("no project") << QVariant() << true;
        QTest::newRow("hourly") << QVariant(testId(100)) << true;
        QTest::newRow("non-billable") << QVariant(testId(101)) << false;
        QTest::newRow("gone") << QVariant(testId(999)) << true;
    }
    void newEntryStartsFromThePresetProject() {
        QFETCH(QVariant, preset);
        QFETCH(bool, billable);
        const Database db = workspace();
        const auto project = preset.isValid() ? std::optional(preset.toUuid()) : std::nullopt;
        TimeEntryDraft draft = TimeEntryDraft::forNew(db, project);
        QCOMPARE(draft.hoursText, QStringLiteral("1"));
        QCOMPARE(draft.entry.billable, billable);
        QCOMPARE(draft.entry.memberId, std::optional(testId(7)));
        QCOMPARE(draft.title(), QStringLiteral("Log time"));
        QCOMPARE(draft.confirmTitle(), QStringLiteral("Log time"));
        // A chosen project id is enough to confirm, even one whose project is gone: the row with
        // id 999 expects true here. Whether the project exists matters later, when confirm writes.
        QCOMPARE(draft.canConfirm(), project.has_value());
        if (!project)
            QVERIFY(draft.taskChoices(db).isEmpty());
        // Picking the non-billable project later does not recompute the flag.
        draft.chooseProject(db, testId(101));
        QCOMPARE(draft.entry.billable, billable);
    }

    // Text equal to what the draft first showed stands for the stored value: 1.33 gives 1.3333.
    // Other text is parsed, and confirming needs hours above zero from text that reads whole.
    void hoursKeepTheStoredValueUntilRetyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("hours");
        QTest::addColumn<bool>("canConfirm");
        QTest::newRow("untouched") << "1.33" << 1.3333 << true;
        QTest::newRow("new value") << "1.25" << 1.25 << true;
        QTest::newRow("hours and minutes") << "1:15" << 1.25 << true;
        QTest::newRow("zero") << "0" << 0.0 << false;
        QTest::newRow("negative") << "-1" << -1.0 << false;
        QTest::newRow("infinity") << "inf" << 0.0 << false;
        QTest::newRow("not a number") << "nan" << 0.0 << false;
        // The hours piece reads as 1 and the minutes are lost, so the number alone would pass. The
        // slip in the text is what blocks confirming.
        QTest::newRow("slip in the minutes") << "1:3x" << 1.0 << false;
    }
    void hoursKeepTheStoredValueUntilRetyped() {
        QFETCH(QString, typed);
        QFETCH(double, hours);
        QFETCH(bool, canConfirm);
        const Database db = workspace();
        TimeEntryDraft draft = TimeEntryDraft::forEdit(testId(100), db.projects.first().timeEntries.first());
        QCOMPARE(draft.hoursText, QStringLiteral("1.33"));
        QCOMPARE(draft.title(), QStringLiteral("Edit time"));
        QCOMPARE(draft.confirmTitle(), QStringLiteral("Save"));
        draft.hoursText = typed;
        QCOMPARE(draft.hours(), hours);
        QCOMPARE(draft.canConfirm(), canConfirm);
    }

    // Moves a stored entry by picking another project in the draft, then confirms. The entry has
    // to leave the old project and arrive in the new one with the same id.
    void editMovedToAnotherProject() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& next) { next = workspace(); });
        TimeEntryDraft draft =
            TimeEntryDraft::forEdit(testId(100), store.db().projects.first().timeEntries.first());
        QCOMPARE(draft.taskChoices(store.db()).size(), 1); // done tasks are offered
        draft.chooseProject(store.db(), testId(101));
        // The Logo task belongs to the old project, so choosing another one clears the link.
        QVERIFY(!draft.entry.taskId);
        QCOMPARE(draft.taskChoices(store.db()).first().title, QStringLiteral("Plan"));
        draft.confirm(store);
        QVERIFY(store.db().projects.at(0).timeEntries.isEmpty());
        const TimeEntry moved = store.db().projects.at(1).timeEntries.last();
        QCOMPARE(moved.id, testId(1));
        // The hours text was not touched, so the full 1.3333 moves along, not the 1.33 on show.
        QCOMPARE(moved.hours, 1.3333);
    }

    void newEntryLoggedAndEditDeleted() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& next) { next = workspace(); });
        TimeEntryDraft draft = TimeEntryDraft::forNew(store.db(), testId(101));
        draft.hoursText = QStringLiteral("2,5");
        draft.entry.note = QStringLiteral("Admin");
        draft.confirm(store);
        const TimeEntry logged = store.db().projects.at(1).timeEntries.last();
        // The draft has its id before it is confirmed and the stored entry takes it over, so a
        // caller can find the new entry by that id.
        QCOMPARE(logged.id, draft.entry.id);
        QCOMPARE(logged.hours, 2.5);
        // The flag comes from the non-billable project the draft was started with.
        QVERIFY(!logged.billable);
        QVERIFY(!logged.invoiceId);

        // Made from the entry just logged, so remove has a stored id to look for.
        TimeEntryDraft edit = TimeEntryDraft::forEdit(testId(101), logged);
        edit.remove(store);
        QVERIFY(store.db().projects.at(1).timeEntries.isEmpty());

        // The chosen project vanished while the sheet was open: nothing is stored.
        TimeEntryDraft orphan = TimeEntryDraft::forNew(store.db(), testId(999));
        orphan.confirm(store);
        // The first project still holds just the entry from workspace(), so the orphan was not put
        // there in place of its missing project.
        QCOMPARE(store.db().projects.at(0).timeEntries.size(), 1);
    }
};

TAMREL_TEST(TimeEntryDraftTest)

} // namespace TimeEntryDraftTestFile
#include "TimeEntryDraftTest.moc"
