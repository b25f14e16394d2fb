#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"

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

    static QStringList titles(const TaskListProxy& proxy) {
        QStringList out;
        for (const TaskItem& t : proxy.tasks())
            out.append(t.title);
        return out;
    }

private Q_SLOTS:
    void init() { m_dir.emplace(); }
    void cleanup() { m_dir.reset(); }

    void followsTheStoreRowByRow() {
        Store store{m_dir->options()};
        const QUuid project = testId(50);
        store.update([&](Database& db) { db.tasks = {task(1, project), task(2), task(3, project)}; });
        TaskListModel all(store);
        TaskListModel mine(store, project);
        mine.setShowProject(false);
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(mine.rowCount(), 2);
        QSignalSpy resets(&mine, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&mine, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&mine, &QAbstractItemModel::dataChanged);

        store.update([&](Database& db) { db.tasks.append(task(4, project)); });
        QCOMPARE(mine.rowCount(), 3);
        QCOMPARE(inserted.size(), 1);
        TaskActions::setStatus(store, testId(3), TaskStatus::done);
        QCOMPARE(changed.size(), 1);
        QVERIFY(mine.index(1).data(TaskListModel::DoneRole).toBool());
        QCOMPARE(resets.size(), 0);
        // A task moved to another project leaves the project's list.
        store.update([&](Database& db) { db.tasks.editById(testId(1))->projectId.reset(); });
        QCOMPARE(mine.rowCount(), 2);
        QCOMPARE(all.rowCount(), 4);
        QCOMPARE(mine.index(0).data(TaskListModel::SubtitleRole).toString(), QString());
        // A renamed project is told as new names, not as changed rows.
        QSignalSpy names(&all, &TaskListModel::namesChanged);
        store.update([&](Database& db) { db.projects.append(Project::create(QStringLiteral("Site"))); });
        QCOMPARE(names.size(), 1);
        QCOMPARE(all.index(0).data(TaskListModel::SubtitleRole).toString(), QStringLiteral("Internal"));

        // A dragged row carries its id as text.
        std::unique_ptr<QMimeData> mime(all.mimeData({all.index(1)}));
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
        QCOMPARE(titles(screen), (QStringList{"1", "4", "2", "3", "5"}));
        screen.setShowDone(false);
        QCOMPARE(titles(screen), (QStringList{"1", "4", "2", "3"}));
        QCOMPARE(screen.openCount(), 4);

        TaskListProxy todo;
        todo.setStatus(TaskStatus::todo);
        todo.setBoardOrder(true);
        todo.setSourceModel(&model);
        QCOMPARE(titles(todo), (QStringList{"3", "2", "1", "4"}));
        todo.setSearch(QStringLiteral("4"));
        QCOMPARE(titles(todo), QStringList{"4"});
    }

    // The grouped list in screen order: "Show done" adds the done tasks as one run of rows after
    // the open ones, and takes them away as one; a search that keeps rows scattered among many
    // is told as a reset rather than a removal for every run of rows.
    void theScreenListReportsItsRows() {
        Store store{m_dir->options()};
        store.update([&](Database& db) {
            for (int n = 1; n <= 200; ++n) {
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
        QCOMPARE(inserted[0][1].toInt(), 150);
        QCOMPARE(inserted[0][2].toInt(), 199);
        QCOMPARE(relaid.size(), 0);
        QCOMPARE(list.task(149).status, TaskStatus::todo);
        QCOMPARE(list.task(150).status, TaskStatus::done);
        QCOMPARE(list.index(150, 0).data(TaskListProxy::GroupHeaderRole).toString(),
                 QStringLiteral("Done (50)"));
        list.setShowDone(false);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(list.rowCount(), 150);

        list.setSearch(QStringLiteral("ODD"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(list.rowCount(), 100);
        QVERIFY(list.task(0).title.startsWith(QStringLiteral("odd")));
    }
};

TAMREL_TEST(TaskListModelTest)

} // namespace TaskListModelTestFile
#include "TaskListModelTest.moc"
