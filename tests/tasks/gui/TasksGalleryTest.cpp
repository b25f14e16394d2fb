/*
 * Puts one fixed workspace on screen and looks at it through the main window, the Tasks screen and
 * the task editor, mixing checks on the widgets' state with pictures taken by Shots. The clock is
 * set before each test and each data row, then Studio seeds a store and the widgets are built on
 * it. In the screens test one view goes through all its list and board pictures, so each picture
 * depends on the layout, the done filter and the search left by the step before it.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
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

// A done task also gets a completion time, 2 March, two days before the day the tests run on.
// Other statuses keep whatever create() left there.
TaskItem task(const QString& title, const QUuid& project, TaskStatus status, Priority priority) {
    TaskItem made = TaskItem::create(title, project);
    made.status = status;
    made.priority = priority;
    if (status == TaskStatus::done)
        made.completedAt = localTime(2026, 3, 2).toUTC();
    return made;
}

// On 4 March 2026 the Website project has a task in each column: the logo to do (high, due
// 6 March, 3 hours estimated), wireframes under way, the menus in review and a done invoice.
struct Studio {
    // Members are built in this order and destroyed in reverse, so the directory must stay ahead
    // of the store that opens in it, and website ahead of logo, which reads its id.
    FreshDataDir dir;
    Store store{dir.options()};
    Project website = Project::create(QStringLiteral("Website"));
    TaskItem logo = task(QStringLiteral("Draft the logo"), website.id, TaskStatus::todo, Priority::high);

    Studio() {
        logo.dueDate = localTime(2026, 3, 6).toUTC();
        logo.estimateHours = 3;
        // logo gets its date and estimate before it is copied in here, so the member and the
        // stored record agree and a test can open the editor on studio.logo.
        store.update([&](Database& db) {
            db.projects = {website};
            db.tasks = {
                logo,
                task(QStringLiteral("Wireframes"), website.id, TaskStatus::inProgress, Priority::medium),
                task(QStringLiteral("Print the menus"), website.id, TaskStatus::review, Priority::low),
                task(QStringLiteral("Send the invoice"), website.id, TaskStatus::done, Priority::medium)};
        });
    }
};

// Renders the Tasks screen as a list and as a board, and the task editor, in light and dark for a
// person to look at (Shots::folder()), and checks what they would see.
class TasksGalleryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanupTestCase() { QSettings().remove(QStringLiteral("tasksLayout")); }
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    // Runs after a failed test too, so the set time never outlasts the test that used it.
    void cleanup() { Clock::setNow(std::nullopt); }

    // In the window at its first size the board shows its four columns whole.
    void boardFitsTheFirstWindow() {
        Studio studio;
        MainWindow window(studio.store);
        // Checked before the columns are measured, as the fit below says something only at this
        // size.
        QCOMPARE(window.size(), QSize(1280, 800));
        window.nav().setSelection(SidebarItem::tasks);
        auto* tasks = window.findChild<TasksView*>();
        QVERIFY(tasks);
        tasks->setLayout(TaskLayout::board);
        window.show();
        VERIFY_EXPOSED(&window);
        // Lets pending resize and layout events run before any column is measured.
        QCoreApplication::processEvents();
        TaskBoard* board = tasks->board();
        QWidget* viewport = board->viewport();
        for (TaskStatus status : allCases<TaskStatus>()) {
            BoardColumn* column = board->column(status);
            // Moves the column into the viewport's coordinates. QRect::right() is left + width -
            // 1, so a column 320 wide at x 960 ends at 1279 and still fits a viewport 1280 wide.
            const QRect shown(column->mapTo(viewport, QPoint()), column->size());
            QVERIFY2(
                viewport->rect().contains(shown),
                qPrintable(rawValue(status) +
                           QStringLiteral(" ends at %1 of %2").arg(shown.right()).arg(viewport->width())));
        }
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;

        TasksView view(store);
        view.setLayout(TaskLayout::list);
        view.setShowDone(true);
        // The done invoice counts among the four rows only because done tasks are shown; the group
        // headers add no rows.
        QCOMPARE(view.listProxy()->rowCount(), 4);
        Shots::showAndLook(&view, {1180, 720}, QStringLiteral("tasks-list") + suffix, dark,
                           QStringLiteral("Tasks"));

        view.setLayout(TaskLayout::board);
        QCOMPARE(view.board()->column(TaskStatus::todo)->proxy()->rowCount(), 1);
        Shots::look(&view, QStringLiteral("tasks-board") + suffix, dark, QStringLiteral("Tasks"));
        for (TaskStatus status :
             {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::review, TaskStatus::done})
            QCOMPARE(view.board()->column(status)->countLabel()->text(), QStringLiteral("1"));

        view.setLayout(TaskLayout::list);
        view.setShowDone(false);
        view.setSearch(QStringLiteral("no such task"));
        Shots::look(&view, QStringLiteral("tasks-nomatch") + suffix, dark,
                    QStringLiteral("No matching tasks"));

        // An editor on a stored task reads "Edit task"; the one below, on a task just created and
        // not stored, reads "New task".
        TaskEditor editor(store, studio.logo);
        editor.show();
        VERIFY_EXPOSED(&editor);
        Shots::look(&editor, QStringLiteral("task-editor") + suffix, dark, QStringLiteral("Edit task"));
        QCOMPARE(editor.titleField()->text(), QStringLiteral("Draft the logo"));
        editor.hide();

        TaskEditor fresh(store, TaskItem::create());
        fresh.show();
        VERIFY_EXPOSED(&fresh);
        Shots::look(&fresh, QStringLiteral("task-editor-new") + suffix, dark, QStringLiteral("New task"));

        // Hours typed for a task without a project: Save says why.
        fresh.titleField()->setText(QStringLiteral("Call the printer"));
        // setText() doesn't emit textEdited, which Qt keeps for the user's typing, so the signal
        // is sent by hand to make the text count as typed.
        Q_EMIT fresh.titleField()->textEdited(fresh.titleField()->text());
        fresh.addHoursField()->setText(QStringLiteral("1:30"));
        Q_EMIT fresh.addHoursField()->textEdited(fresh.addHoursField()->text());
        // The title is filled in by now, so what stops this save is the 1:30 without a project.
        fresh.save();
        QVERIFY(fresh.problemLabel()->isVisible());
        Shots::look(&fresh, QStringLiteral("task-editor-problem") + suffix, dark, QStringLiteral("Title"));
        QCOMPARE(fresh.problemLabel()->text(),
                 QStringLiteral("The time under Add time needs a project. Choose one, or clear Add time."));
    }
};

TAMREL_TEST(TasksGalleryTest)

} // namespace TasksGalleryTestFile
#include "TasksGalleryTest.moc"
