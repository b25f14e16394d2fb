#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "store/core/Store.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/gui/BoardColumn.h"
#include "tasks/gui/TaskBoard.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TasksView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace TasksGalleryTestFile {

// Renders the Tasks screen of the sample studio as a list and as a board, and the task editor,
// in light and dark for a person to look at (Shots::folder()), and checks what they would see.
class TasksGalleryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanupTestCase() { QSettings().remove(QStringLiteral("tasksLayout")); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        // The richer sample history has done tasks too.
        qputenv("DEMO_RICH", "1");
        store.update([](Database& db) { DemoData::fill(db); });
        qunsetenv("DEMO_RICH");

        TasksView view(store);
        view.resize(1180, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        view.setLayout(TaskLayout::list);
        view.setShowDone(true);
        QVERIFY(view.listProxy()->rowCount() > 0);
        Shots::look(&view, QStringLiteral("tasks-list") + suffix, dark, QStringLiteral("Tasks"));

        view.setLayout(TaskLayout::board);
        QVERIFY(view.board()->column(TaskStatus::todo)->proxy()->rowCount() > 0);
        Shots::look(&view, QStringLiteral("tasks-board") + suffix, dark, QStringLiteral("Tasks"));

        view.setLayout(TaskLayout::list);
        view.setShowDone(false);
        view.setSearch(QStringLiteral("no such task"));
        Shots::look(&view, QStringLiteral("tasks-nomatch") + suffix, dark,
                    QStringLiteral("No matching tasks"));

        TaskEditor editor(store, store.db().tasks[0]);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Shots::look(&editor, QStringLiteral("task-editor") + suffix, dark, QStringLiteral("Title"));
        editor.hide();

        TaskEditor fresh(store, TaskItem::create());
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        Shots::look(&fresh, QStringLiteral("task-editor-new") + suffix, dark, QStringLiteral("Title"));

        // Hours typed for a task without a project: Save says why.
        fresh.titleField()->setText(QStringLiteral("Call the printer"));
        Q_EMIT fresh.titleField()->textEdited(fresh.titleField()->text());
        fresh.addHoursField()->setText(QStringLiteral("1:30"));
        Q_EMIT fresh.addHoursField()->textEdited(fresh.addHoursField()->text());
        fresh.save();
        QVERIFY(fresh.problemLabel()->isVisible());
        Shots::look(&fresh, QStringLiteral("task-editor-problem") + suffix, dark, QStringLiteral("Title"));
    }
};

TAMREL_TEST(TasksGalleryTest)

} // namespace TasksGalleryTestFile
#include "TasksGalleryTest.moc"
