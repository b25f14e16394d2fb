/*
 * Checks how the task list model follows the store and how the proxy filters, orders and groups
 * its rows, largely by counting the signals sent. A store update reaches the model, which tells of
 * inserted, removed or changed rows, and the proxy on top reports its own. The spies are attached
 * after the setup, so they count the steps under test alone. Screen order is tested both ways:
 * produced by the proxy, and kept by a model built with Order::screen.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/core/TaskRules.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace TaskListModelTestFile {

// The task list model that every task list shows (all tasks, or one project's) and the proxy
// that narrows and orders it.
class TaskListModelTest : public QObject {
    Q_OBJECT
    std::optional<FreshDataDir> m_dir;

    static TaskItem task(int n, std::optional<QUuid> project = std::nullopt,
                         TaskStatus status = TaskStatus::todo) {
        TaskItem t = TaskItem::create(QString::number(n), project);
        t.id = testId(n);
        t.status = status;
        return t;
    }

    // Reads the rows through the proxy, so the list shows what is left after filtering, in the
    // order shown.
    static QStringList titles(const TaskListProxy& proxy) {
        QStringList out;
        for (const TaskItem& t : proxy.tasks())
            out.append(t.title);
        return out;
    }

private Q_SLOTS:
    // The clock is not pinned in this class, so the expected orders rest on how due dates compare
    // with each other and not on today's date.
    void init() { m_dir.emplace(); }
    void cleanup() { m_dir.reset(); }

    void followsTheStoreRowByRow() {
        Store store{m_dir->options()};
        const QUuid project = testId(50);
        store.update([&](Database& db) { db.tasks = {task(1, project), task(2), task(3, project)}; });
        TaskListModel all(store);
        TaskListModel mine(store, project);
        // In a project's own list the project name is left out of the subtitle. That is why the
        // subtitle checked further down is empty here, while the full list shows one.
        mine.setShowProject(false);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(mine.rowCount(), 2);
        QSignalSpy resets(&mine, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&mine, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&mine, &QAbstractItemModel::dataChanged);

        store.update([&](Database& db) { db.tasks.append(task(4, project)); });
        QCOMPARE(mine.rowCount(), 3);
        // One appended task gives one insertion. Task 2 has no project and never counts in this
        // list.
        QCOMPARE(inserted.size(), 1);
        TaskActions::setStatus(store, testId(3), TaskStatus::done);
        QCOMPARE(changed.size(), 1);
        // The rows are now tasks 1, 3 and 4, so row 1 is task 3. It keeps its place when done, as
        // this model was not asked for screen order.
        QVERIFY(mine.index(1).data(TaskListModel::DoneRole).toBool());
        // A reset would make an attached view lose its selection and scroll position, so small
        // edits must not cause one.
        QCOMPARE(resets.size(), 0);
        // A task moved to another project leaves the project's list.
        store.update([&](Database& db) { db.tasks.editById(testId(1))->projectId.reset(); });
        // Task 1 leaves this list but stays in the full one, which keeps its four rows.
        QCOMPARE(mine.rowCount(), 2);
        QCOMPARE(all.rowCount(), 4);
        QCOMPARE(mine.index(0).data(TaskListModel::SubtitleRole).toString(), QString());
        // A renamed project is told as new names, not as changed rows.
        QSignalSpy names(&all, &TaskListModel::namesChanged);
        store.update([&](Database& db) { db.projects.append(Project::create(QStringLiteral("Site"))); });
        // The step above adds a project and touches no task, and that alone must be announced
        // once.
        QCOMPARE(names.size(), 1);
        QCOMPARE(all.index(0).data(TaskListModel::SubtitleRole).toString(), QStringLiteral("Internal"));

        // A dragged row carries its id as text.
        std::unique_ptr<QMimeData> mime(all.mimeData({all.index(1)}));
        // Row 1 of the full list is task 2. The text has to match dragText, because the drop
        // actions read the id back from it.
        QCOMPARE(mime->text(), TaskActions::dragText(testId(2)));
    }

    void proxyNarrowsAndOrders() {
        Store store{m_dir->options()};
        TaskItem due = task(1);
        due.dueDate = localTime(2026, 3, 12).toUTC();
        TaskItem placed = task(2);
        placed.sortOrder = 5;
        TaskItem first = task(3);
        first.sortOrder = -1;
        store.update([&](Database& db) {
            db.tasks = {task(4), due, placed, first, task(5, {}, TaskStatus::done)};
        });
        TaskListModel model(store);

        TaskListProxy screen;
        screen.setSourceModel(&model);
        // The dated task comes first, the undated ones follow in stored order 4, 2, 3, and the
        // done one is last. The sort values 5 and -1 play no part here.
        QCOMPARE(titles(screen), (QStringList{"1", "4", "2", "3", "5"}));
        screen.setShowDone(false);
        QCOMPARE(titles(screen), (QStringList{"1", "4", "2", "3"}));
        QCOMPARE(screen.openCount(), 4);

        TaskListProxy todo;
        todo.setStatus(TaskStatus::todo);
        todo.setBoardOrder(true);
        todo.setSourceModel(&model);
        // Sort values lead, -1 before 5. The tasks without one follow in screen order, so the
        // dated 1 comes before 4 although 4 is stored first.
        QCOMPARE(titles(todo), (QStringList{"3", "2", "1", "4"}));
        todo.setSearch(QStringLiteral("4"));
        QCOMPARE(titles(todo), QStringList{"4"});
    }

    // Every task in screen order, followed across edits of a few tasks: the rows end as the order
    // made afresh would have them, each edited task told as moved (one row out, one in) or, where
    // it keeps its place, as changed, and the rows between never re-read or reset.
    void theScreenOrderFollowsFewEdits_data() {
        // An edit is a verb and a task number, and several edits are separated by commas.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("moves");   // rows removed, and as many inserted
        QTest::addColumn<int>("changes"); // rows told as changed in place
        QTest::newRow("a task ticked") << QStringLiteral("tick 3") << 1 << 0;
        QTest::newRow("a done task opened again") << QStringLiteral("open 8") << 1 << 0;
        QTest::newRow("a rename keeps the place") << QStringLiteral("rename 5") << 0 << 1;
        QTest::newRow("a later date") << QStringLiteral("later 1") << 1 << 0;
        QTest::newRow("two ticked at once") << QStringLiteral("tick 2,tick 6") << 2 << 0;
        QTest::newRow("a task replaced by another") << QStringLiteral("replace 4") << 1 << 0;
        // An added task has an insertion without a removal, which the columns cannot express. The
        // value -1 skips the signal counts, while the rows are still compared.
        QTest::newRow("a task added") << QStringLiteral("add") << -1 << -1;
    }
    void theScreenOrderFollowsFewEdits() {
        QFETCH(QString, edit);
        QFETCH(int, moves);
        QFETCH(int, changes);
        const QDateTime day = Clock::now().addDays(3);
        Store store{m_dir->options()};
        store.update([&](Database& db) {
            for (int n = 1; n <= 9; ++n) {
                TaskItem t = task(n, std::nullopt, n >= 7 ? TaskStatus::done : TaskStatus::todo);
                // Tasks 3, 6 and 9 have no date; the others fall 0 to 3 days after the base day.
                // The starting rows are therefore 4, 1, 5, 2, 3, 6 and then the done 8, 7, 9.
                // Tasks 1 and 5 share a date and stay in stored order.
                if (n % 3 != 0)
                    t.dueDate = day.addDays(n % 4).toUTC();
                db.tasks.append(t);
            }
        });
        TaskListModel model(store, std::nullopt, nullptr, TaskListModel::Order::screen);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // All edits of a row go into one update, so the model has to work out several moved tasks
        // from a single change.
        store.update([&](Database& db) {
            for (const QString& one : edit.split(QLatin1Char(','))) {
                // For "add" there is no number, so this yields 0, and the index found from it is
                // not used in that branch.
                const int n = one.section(QLatin1Char(' '), 1).toInt();
                const qsizetype at = db.tasks.indexOfId(testId(n));
                if (one.startsWith(QLatin1String("tick")))
                    db.tasks[at].status = TaskStatus::done;
                else if (one.startsWith(QLatin1String("open")))
                    db.tasks[at].status = TaskStatus::todo;
                else if (one.startsWith(QLatin1String("rename")))
                    db.tasks[at].title = QStringLiteral("renamed");
                else if (one.startsWith(QLatin1String("later")))
                    db.tasks[at].dueDate = day.addDays(30).toUTC();
                else if (one.startsWith(QLatin1String("replace")))
                    db.tasks.replace(at, task(40, std::nullopt));
                else
                    db.tasks.append(task(41, std::nullopt));
            }
        });

        // Done tasks after the open ones, each part in screen order.
        RecordList<TaskItem> expected;
        // Two passes over a fresh sort put the open tasks first and keep the screen order within
        // each part.
        for (const bool done : {false, true})
            for (const TaskItem& t : TaskRules::inScreenOrder(store.db().tasks))
                if ((t.status == TaskStatus::done) == done)
                    expected.append(t);
        QCOMPARE(model.rowCount(), int(expected.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.record(row).id, expected.at(row).id);
            // Comparing whole records catches a row that sits in the right place but still holds
            // the old contents.
            QCOMPARE(model.record(row), expected.at(row));
            QCOMPARE(model.keyAt(row).status, expected.at(row).status);
        }
        QCOMPARE(resets.size(), 0);
        if (moves < 0)
            return;
        QCOMPARE(removed.size(), moves);
        QCOMPARE(inserted.size(), moves);
        // Arguments 1 and 2 of these signals are the first and last row. Being equal means that
        // each signal covers a single row, so no neighbour was moved along.
        for (const QList<QVariant>& told : std::as_const(removed) + std::as_const(inserted))
            QCOMPARE(told.at(1).toInt(), told.at(2).toInt());
        // A moved task must not also be told as changed in place.
        QCOMPARE(changed.size(), changes);
    }

    // The grouped list in screen order: "Show done" adds the done tasks as one run of rows after
    // the open ones, and takes them away as one; a search that keeps rows scattered among many
    // is told as a reset rather than a removal for every run of rows.
    void theScreenListReportsItsRows() {
        Store store{m_dir->options()};
        store.update([&](Database& db) {
            for (int n = 1; n <= 200; ++n) {
                // Every fourth task is done, which makes 50 done and 150 open. Odd numbers are
                // never among the done, so all 100 odd titles are open.
                TaskItem t = task(n, std::nullopt, n % 4 == 0 ? TaskStatus::done : TaskStatus::todo);
                t.title = QStringLiteral("%1 %2")
                              .arg(n % 2 ? QStringLiteral("odd") : QStringLiteral("even"))
                              .arg(n);
                db.tasks.append(t);
            }
        });
        TaskListModel model(store, std::nullopt, nullptr, TaskListModel::Order::screen);
        TaskListProxy list;
        list.setGrouped(true);
        list.setShowDone(false);
        list.setSourceModel(&model);
        QCOMPARE(list.rowCount(), 150);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy relaid(&list, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);

        list.setShowDone(true);
        QCOMPARE(inserted.size(), 1);
        // The open tasks fill rows 0 to 149, so the done ones arrive as rows 150 to 199.
        QCOMPARE(inserted[0][1].toInt(), 150);
        QCOMPARE(inserted[0][2].toInt(), 199);
        // A layout change would mean that the proxy sorted again instead of adding the rows where
        // they belong.
        QCOMPARE(relaid.size(), 0);
        QCOMPARE(list.task(149).status, TaskStatus::todo);
        QCOMPARE(list.task(150).status, TaskStatus::done);
        QCOMPARE(list.index(150, 0).data(TaskListProxy::GroupHeaderRole).toString(),
                 QStringLiteral("Done (50)"));
        list.setShowDone(false);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(list.rowCount(), 150);

        list.setSearch(QStringLiteral("ODD"));
        // Among the open rows the 50 even titles stand apart from each other, so dropping them one
        // run at a time would take 50 removals. The removal counted below is still the one from
        // hiding the done tasks.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(list.rowCount(), 100);
        QVERIFY(list.task(0).title.startsWith(QStringLiteral("odd")));
    }
};

TAMREL_TEST(TaskListModelTest)

} // namespace TaskListModelTestFile
#include "TaskListModelTest.moc"
