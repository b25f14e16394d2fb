/*
 * Checks how projects are created, numbered, duplicated, given a status and moved to the bin in a
 * real Store on a fresh data directory. Projects come from ProjectMaking::blank() or a template
 * and get their number, client and lead when create() stores them. traceAction runs an action,
 * counts the changes it causes and checks that undo reverts it completely; the action is in effect
 * again afterwards, so tests can inspect its result. The clock stands just before a daylight
 * saving change, which exposes date arithmetic done in hours.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/StoredFile.h"
#include "projects/core/ProjectMaking.h"
#include "projects/core/ProjectTemplate.h"
#include "projects/core/Requirements.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace ProjectMakingTestFile {

// The day before the clocks go forward in London (29 March 2026).
const QDateTime dayBeforeChange(QDate(2026, 3, 28), QTime(10, 30), Qt::UTC);

// Uses up the first numbers: after three projects in a fresh store, the next one must be P-0004.
void addNumbered(Store& store, int count) {
    for (int i = 0; i < count; ++i)
        ProjectMaking::create(store, ProjectMaking::blank(), std::nullopt);
}

class ProjectMakingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In London, adding 7 times 24 hours to 10:30 on 28 March gives 11:30 on 4 April, because the
    // clocks move in between. Adding calendar days keeps 10:30.
    void init() { Clock::setNow(dayBeforeChange); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void blankProject() {
        const Project p = ProjectMaking::blank();
        QCOMPARE(p.name, QStringLiteral("New project"));
        QCOMPARE(p.status, ProjectStatus::planned);
        QCOMPARE(p.budgetType, BudgetType::fixed);
        QCOMPARE(p.priority, Priority::medium);
        QCOMPARE(p.startDate, dayBeforeChange);
        // The number is still empty at this point; create() assigns it when the project is stored.
        QVERIFY(!p.dueDate && !p.clientId && !p.number && !p.localFolder);
    }

    void templatesThroughAStore_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // One row per template, named after it, so a template added to the list is tested without
        // a change here.
        for (int i = 0; i < ProjectTemplate::all().size(); ++i)
            QTest::newRow(qPrintable(ProjectTemplate::all()[i].name)) << i << ProjectTemplate::all()[i].name;
    }
    void templatesThroughAStore() {
        QFETCH(int, index);
        FreshDataDir dir;
        Store store{dir.options()};
        addNumbered(store, 3);
        // No client with this id is in the store: create() records the id it is given as it
        // stands.
        const QUuid client = QUuid::createUuid();
        const ActionTrace trace = traceAction(
            store, [&] { ProjectMaking::create(store, ProjectTemplate::all()[index].make(), client); });
        // Storing the project, its number, client and lead must form a single change, so one undo
        // removes all of it.
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        const Project& made = store.db().projects.last();
        QCOMPARE(made.number, std::optional<QString>(QStringLiteral("P-0004")));
        QCOMPARE(made.clientId, std::optional(client));
        QCOMPARE(made.leadId, store.db().settings.meId);
        // Without this, the comparison above would also pass if both ids were missing.
        QVERIFY(made.leadId.has_value());
        // Calendar days across the clock change: every milestone falls at 10:30 local time.
        for (const Milestone& m : made.milestones)
            QCOMPARE(m.dueDate.toLocalTime().time(), dayBeforeChange.toLocalTime().time());
        // Applies only to templates that have both: the project is then due on the day of its last
        // milestone.
        if (made.dueDate && !made.milestones.isEmpty())
            QCOMPARE(made.dueDate->toLocalTime().date(), made.milestones.last().dueDate.toLocalTime().date());
    }

    void websiteMilestonesOnTheirDays() {
        // Relies on the website template being first in the list; moving it breaks the expected
        // days.
        const Project p = ProjectTemplate::all().first().make();
        const QDate start = dayBeforeChange.toLocalTime().date();
        QList<QDate> days;
        for (const Milestone& m : p.milestones)
            days << m.dueDate.toLocalTime().date();
        // Offsets count from the start day, not from the previous milestone: from 28 March they
        // give 4 April, 18 April, 9 May and 23 May.
        QCOMPARE(days,
                 (QList<QDate>{start.addDays(7), start.addDays(21), start.addDays(42), start.addDays(56)}));
    }

    void createWithoutClient() {
        FreshDataDir dir;
        Store store{dir.options()};
        ProjectMaking::create(store, ProjectMaking::blank(), std::nullopt);
        QVERIFY(!store.db().projects.last().clientId);
        QCOMPARE(store.db().projects.last().number, std::optional<QString>(QStringLiteral("P-0001")));
    }

    void duplicateResetsTheCopy() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The template must supply at least one milestone and two requirements, since the lines
        // below index them directly.
        Project source = ProjectTemplate::all().first().make();
        source.name = QStringLiteral("Website");
        source.status = ProjectStatus::inProgress;
        source.clientId = QUuid::createUuid();
        source.budget = 1000;
        source.localFolder = QStringLiteral("/home/ann/Work");
        // The first milestone and requirement are ticked so that the copy can be seen to start
        // unticked. The files, time entries, expenses, logins and updates below are filled for the
        // same reason.
        source.milestones[0].done = true;
        source.requirements[0].done = true;
        source.files.append(ProjectFile::create("a.pdf", "X-a.pdf", 10));
        source.timeEntries.append(TimeEntry{});
        source.setExpenseList({Expense{}});
        source.logins = QList<Credential>{Credential{}};
        source.updates.append(ProjectUpdate{});
        // This payment has both an invoice link and tax shares, because the copy must drop the
        // first and keep the second.
        ScheduledPayment paid = ScheduledPayment::create("Deposit", 500);
        paid.invoiceId = QUuid::createUuid();
        paid.taxShares = QList<TaxShare>{TaxShare{20, 1}};
        source.payments = {paid, ScheduledPayment::create("Final payment", 500)};
        const QUuid sourceId = ProjectMaking::create(store, source, source.clientId);
        // The stored copy exists, so undo keeps the file record.
        QVERIFY(QDir().mkpath(store.filesFolder() + "/" + StoredFile::ownerFolderName(sourceId)));
        // QFile creates the file but not its folder, so mkpath has to come first.
        QFile stored(*StoredFile::path(store.filesFolder(), sourceId, "X-a.pdf"));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.close();
        // Links the second requirement to a task, so the test can follow what duplicating does to
        // that link.
        const auto made = Requirements::makeTask(store, sourceId, source.requirements[1].id);
        QVERIFY(made);
        // Copied by value, after the task link is made and before the duplicate: later changes to
        // the store cannot alter what the copy is compared with.
        const Project original = *store.db().projects.byId(sourceId);
        QCOMPARE(original.requirements[1].taskId, std::optional(made->id));

        const ActionTrace trace = traceAction(store, [&] { ProjectMaking::duplicate(store, sourceId); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        // A reference into the store's list. It is used only up to the next store.update(); after
        // that the projects are looked up again.
        const Project& copy = store.db().projects.last();
        QVERIFY(copy.id != sourceId);
        QCOMPARE(copy.name, QStringLiteral("Website (copy)"));
        QCOMPARE(copy.status, ProjectStatus::planned);
        // The source took P-0001 in this fresh store, and the copy gets a number of its own.
        QCOMPARE(copy.number, std::optional<QString>(QStringLiteral("P-0002")));
        QCOMPARE(copy.clientId, original.clientId);
        QCOMPARE(copy.budget, 1000.0);
        QVERIFY(copy.files.isEmpty() && copy.timeEntries.isEmpty() && copy.updates.isEmpty());
        QVERIFY(!copy.expenses && !copy.logins && !copy.localFolder);
        QCOMPARE(copy.payments.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // New ids for payments, and below for milestones and requirements, keep the copy's
            // items distinct from the original's.
            QVERIFY(copy.payments[i].id != original.payments[i].id);
            QVERIFY(!copy.payments[i].invoiceId);
            QCOMPARE(copy.payments[i].amount, original.payments[i].amount);
            QCOMPARE(copy.payments[i].taxShares, original.payments[i].taxShares);
        }
        for (int i = 0; i < copy.milestones.size(); ++i) {
            QVERIFY(copy.milestones[i].id != original.milestones[i].id);
            QVERIFY(!copy.milestones[i].done);
            // Due dates are carried over as they are, not moved to the day of copying.
            QCOMPARE(copy.milestones[i].dueDate, original.milestones[i].dueDate);
        }
        for (int i = 0; i < copy.requirements.size(); ++i) {
            QVERIFY(copy.requirements[i].id != original.requirements[i].id);
            QVERIFY(!copy.requirements[i].done);
            QCOMPARE(copy.requirements[i].text, original.requirements[i].text);
            // The original's task stays the original's.
            QVERIFY(!copy.requirements[i].taskId);
        }
        // Finishing the original's task ticks only the original's requirement.
        store.update([&](Database& db) { db.tasks.editById(made->id)->status = TaskStatus::done; });
        // The original's requirement counts as done through its linked task. The copy has no task
        // and its own flag is false, so it stays open.
        QVERIFY(Requirements::isDone(store.db().projects.byId(sourceId)->requirements[1], store.db()));
        QVERIFY(!Requirements::isDone(store.db().projects.last().requirements[1], store.db()));
    }

    void statusWritesOnlyTheStatus() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = ProjectMaking::create(store, ProjectMaking::blank(), std::nullopt);
        // A copy, not a reference, because it has to keep the state from before setStatus.
        const Project before = *store.db().projects.byId(id);
        ProjectMaking::setStatus(store, id, ProjectStatus::review);
        Project after = *store.db().projects.byId(id);
        QCOMPARE(after.status, ProjectStatus::review);
        // With the old status put back, the two records must be equal in full, so any other field
        // that setStatus touched would show up here.
        after.status = before.status;
        QVERIFY(after == before);
        const int steps = store.undoStack().size();
        // An unknown id must do nothing at all; even an empty undo step would make the user's next
        // undo appear to have no effect.
        ProjectMaking::setStatus(store, QUuid::createUuid(), ProjectStatus::review);
        QCOMPARE(store.undoStack().size(), steps);
    }

    void binAndUndo() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QUuid id = ProjectMaking::create(store, ProjectMaking::blank(), std::nullopt);
        // Leaving the project list and entering the bin have to be one change, so that a project
        // is never in both or in neither.
        const ActionTrace trace = traceAction(store, [&] { Bin::binProject(store, id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(!store.db().projects.containsId(id));
        QCOMPARE(store.db().bin.size(), 1);
        // A single undo brings the project back and also clears its bin entry.
        store.undo();
        QVERIFY(store.db().projects.containsId(id));
        QVERIFY(store.db().bin.isEmpty());
    }
};

TAMREL_TEST(ProjectMakingTest)

} // namespace ProjectMakingTestFile
#include "ProjectMakingTest.moc"
