/*
 * Checks the rules behind a project's requirements, milestones and tabs, without opening a window.
 * A requirement counts as done through its own tick or through a linked task, so several tests
 * fill a Database by hand or use a real Store to make, finish and bin that task. The same rule
 * then feeds the counts shown on the tabs. The milestone tests cover moving by position, the date
 * proposed for a new milestone and sorting.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "projects/core/MilestoneRules.h"
#include "projects/core/ProjectTab.h"
#include "projects/core/Requirements.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

namespace RequirementsTestFile {

class RequirementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isDone_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("taskStatus"); // -1: no link, -2: link to a task that is gone
        QTest::addColumn<bool>("expected");
        QTest::newRow("ticked by hand") << true << -1 << true;
        QTest::newRow("open, no task") << false << -1 << false;
        QTest::newRow("task done") << false << int(TaskStatus::done) << true;
        QTest::newRow("task in review") << false << int(TaskStatus::review) << false;
        // The tick wins over a linked task that isn't finished: either one is enough, and they
        // needn't agree.
        QTest::newRow("ticked, task to do") << true << int(TaskStatus::todo) << true;
        QTest::newRow("task gone") << false << -2 << false;
    }
    void isDone() {
        QFETCH(bool, ticked);
        QFETCH(int, taskStatus);
        QFETCH(bool, expected);
        Database db;
        Requirement r{QUuid::createUuid(), "Copy", RequirementOwner::client, ticked, std::nullopt};
        // A random id that matches nothing in db plays the task that is gone.
        if (taskStatus == -2)
            r.taskId = QUuid::createUuid();
        if (taskStatus >= 0) {
            TaskItem task = TaskItem::create("Copy", QUuid::createUuid()); // another project's task counts
            task.status = TaskStatus(taskStatus);
            db.tasks.append(task);
            r.taskId = task.id;
        }
        QCOMPARE(Requirements::isDone(r, db), expected);
    }

    void binnedTaskCountsAsNoTask() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project p = Project::create("Site");
        p.requirements = {
            Requirement{QUuid::createUuid(), "Copy", RequirementOwner::client, false, std::nullopt}};
        store.update([&](Database& db) { db.projects.append(p); });
        // makeTask writes the link into the store's project, not into the local p, so the checks
        // below read the requirement from the store again.
        const auto task = Requirements::makeTask(store, p.id, p.requirements[0].id);
        QVERIFY(task);
        store.update([&](Database& db) { db.tasks.editById(task->id)->status = TaskStatus::done; });
        QVERIFY(Requirements::isDone(store.db().projects.byId(p.id)->requirements[0], store.db()));
        // The requirement was done until now through its task, so the move to the bin is the only
        // thing that can change the answer.
        Bin::binTask(store, task->id);
        QVERIFY(!Requirements::isDone(store.db().projects.byId(p.id)->requirements[0], store.db()));
    }

    void makeTaskIsOneStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project p = Project::create("Site");
        p.requirements = {
            Requirement{QUuid::createUuid(), "Copy", RequirementOwner::client, false, std::nullopt},
            Requirement{QUuid::createUuid(), "Sitemap", RequirementOwner::team, false, std::nullopt}};
        store.update([&](Database& db) { db.projects.append(p); });
        std::optional<TaskItem> made;
        // Adding the task and linking it to the requirement have to land in one change, or one
        // undo could leave a task without its link or a link without its task.
        const ActionTrace trace =
            traceAction(store, [&] { made = Requirements::makeTask(store, p.id, p.requirements[0].id); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(made);
        QCOMPARE(made->title, QStringLiteral("Copy"));
        QCOMPARE(made->notes, QStringLiteral("From the client's requirements."));
        QCOMPARE(made->status, TaskStatus::todo);
        QCOMPARE(made->priority, Priority::medium);
        QCOMPARE(made->projectId, std::optional(p.id));
        QVERIFY(!made->assigneeId && !made->dueDate && !made->completedAt && !made->sortOrder);
        // Read after the trace, so traceAction has to leave the action in place once it has tried
        // the undo.
        QCOMPARE(store.db().projects.byId(p.id)->requirements[0].taskId, std::optional(made->id));
        const auto team = Requirements::makeTask(store, p.id, p.requirements[1].id);
        // The note depends on the owner: a requirement of the team's gets none.
        QCOMPARE(team->notes, QString());
        QVERIFY(!Requirements::makeTask(store, p.id, QUuid::createUuid()));
    }

    void drafts_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("added");
        QTest::newRow("three spaces") << "   " << false;
        QTest::newRow("tab") << "\t" << false;
        // Blank text is refused, but accepted text isn't trimmed: both outer spaces are still
        // there in the requirement.
        QTest::newRow("spaces kept around the text") << " Copy " << true;
        QTest::newRow("empty") << "" << false;
    }
    void drafts() {
        QFETCH(QString, draft);
        QFETCH(bool, added);
        const auto r = Requirements::fromDraft(draft, RequirementOwner::team);
        QCOMPARE(r.has_value(), added);
        if (r) {
            QCOMPARE(r->text, draft);
            QCOMPARE(r->owner, RequirementOwner::team);
        }
    }

    void tabCounts() {
        Database db;
        Project p = Project::create("Site");
        TaskItem review = TaskItem::create("R", p.id);
        review.status = TaskStatus::review;
        TaskItem done = TaskItem::create("D", p.id);
        done.status = TaskStatus::done;
        TaskItem other = TaskItem::create("O", QUuid::createUuid());
        // Of these, review is open, done isn't, and other belongs to another project, which leaves
        // 1 for the tab.
        db.tasks = {review, done, other};
        // Here a is done through its task and c through its tick; b waits on a task in review, so
        // 1 is open.
        p.requirements = {Requirement{QUuid::createUuid(), "a", RequirementOwner::client, false, done.id},
                          Requirement{QUuid::createUuid(), "b", RequirementOwner::client, false, review.id},
                          Requirement{QUuid::createUuid(), "c", RequirementOwner::team, true, std::nullopt}};
        Expense billed;
        billed.rechargeable = true;
        billed.invoiceId = QUuid::createUuid();
        Expense toRecharge;
        toRecharge.rechargeable = true;
        Expense own;
        own.rechargeable = false;
        // An expense counts while it is to be recharged and has no invoice: billed has one and own
        // isn't rechargeable, so 1 is left.
        p.setExpenseList({billed, toRecharge, own});
        p.milestones = {Milestone{QUuid::createUuid(), "m", QDateTime(), false}};
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::requirements, p, db),
                 QStringLiteral("Requirements (1)"));
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::tasks, p, db), QStringLiteral("Tasks (1)"));
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::expenses, p, db), QStringLiteral("Expenses (1)"));
        // Milestones carry no count, even with one still open.
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::milestones, p, db), QStringLiteral("Milestones"));
        // Takes away b, the open one. A count of 0 is left out with its brackets, not shown as
        // (0).
        p.requirements.removeAt(1);
        p.setExpenseList({});
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::requirements, p, db), QStringLiteral("Requirements"));
        QCOMPARE(ProjectTabs::segmentText(ProjectTab::expenses, p, db), QStringLiteral("Expenses"));
    }

    void initialTab_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("expected");
        QTest::newRow("capitals") << "PAYMENTS" << true << int(ProjectTab::payments);
        QTest::newRow("lower case") << "payments" << true << int(ProjectTab::payments);
        QTest::newRow("as shown") << "Payments" << true << int(ProjectTab::payments);
        // Matching ignores capitals but needs the whole name: a stray space or a shortened name
        // falls back to the brief, as a missing value does.
        QTest::newRow("leading space") << " Payments" << true << int(ProjectTab::brief);
        QTest::newRow("prefix") << "Pay" << true << int(ProjectTab::brief);
        QTest::newRow("absent") << "" << false << int(ProjectTab::brief);
    }
    void initialTab() {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(int, expected);
        QCOMPARE(int(ProjectTabs::initial(present ? std::optional(value) : std::nullopt)), expected);
    }

    // target is the gap in front of an item, counted in the list as it stands before the move.
    // Moving a from 0 to 2 puts it before c; once a is taken out that gap is index 1, which gives
    // bacd.
    void movingMilestones_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first to the end") << 0 << 4 << "bcda";
        QTest::newRow("first before the third") << 0 << 2 << "bacd";
        QTest::newRow("last to the top") << 3 << 0 << "dabc";
        QTest::newRow("onto its own place") << 1 << 1 << "abcd";
        // The gaps on either side of an item are both its own place, so targets 1 and 2 leave b
        // where it is.
        QTest::newRow("just after itself") << 1 << 2 << "abcd";
        // A target beyond the list is brought back to its end, so b lands last.
        QTest::newRow("past the end") << 1 << 9 << "acdb";
    }
    void movingMilestones() {
        QFETCH(int, from);
        QFETCH(int, target);
        QFETCH(QString, expected);
        QList<Milestone> list;
        for (const QChar c : QStringLiteral("abcd"))
            list.append(Milestone{QUuid::createUuid(), QString(c), QDateTime(), false});
        QString order;
        for (const Milestone& m : MilestoneRules::moved(list, list[from].id, target))
            order += m.title;
        QCOMPARE(order, expected);
        // An id that isn't in the list must not cost or add an item.
        QCOMPARE(MilestoneRules::moved(list, QUuid::createUuid(), 0).size(), 4);
    }

    void milestones() {
        Project p = Project::create("Site");
        p.startDate = QDateTime(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC);
        Milestone first = MilestoneRules::added(p);
        // With no milestones yet, the date is a week after the start: 3 March gives 10 March. Once
        // that one is in the list, the next goes a week after it, to 17 March.
        QCOMPARE(first.dueDate.toLocalTime().date(), QDate(2026, 3, 10));
        QVERIFY(first.title.isEmpty() && !first.done);
        p.milestones.append(first);
        QCOMPARE(MilestoneRules::added(p).dueDate.toLocalTime().date(), QDate(2026, 3, 17));
        // Counts from the last in the list, not the latest; a week across the clock change.
        const Milestone late{QUuid::createUuid(), "late",
                             QDateTime(QDate(2026, 4, 30), QTime(12, 0), Qt::UTC), false};
        const Milestone early{QUuid::createUuid(), "early",
                              QDateTime(QDate(2026, 3, 25), QTime(12, 0), Qt::UTC), false};
        const Milestone sameDay{QUuid::createUuid(), "same", early.dueDate, false};
        p.milestones = {late, early, sameDay};
        // sameDay is last in the list, so 25 March plus 7 days gives 1 April; counting from late
        // would give 7 May.
        QCOMPARE(MilestoneRules::added(p).dueDate.toLocalTime().date(), QDate(2026, 4, 1));
        // In British time the clocks change on 29 March 2026, so a step of 168 hours would move
        // the local time by an hour.
        QCOMPARE(MilestoneRules::added(p).dueDate.toLocalTime().time(), early.dueDate.toLocalTime().time());
        const QList<Milestone> sorted = MilestoneRules::sortedByDate(p.milestones);
        // early and sameDay share one due date, so their order here shows that equal dates keep
        // the order of the list.
        QCOMPARE(sorted[0].title, QStringLiteral("early"));
        QCOMPARE(sorted[1].title, QStringLiteral("same"));
        QCOMPARE(sorted[2].title, QStringLiteral("late"));
    }
};

TAMREL_TEST(RequirementsTest)

} // namespace RequirementsTestFile
#include "RequirementsTest.moc"
