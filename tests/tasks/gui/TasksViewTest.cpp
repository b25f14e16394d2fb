/*
 * Drives the Tasks screen with mouse, keyboard, setters and direct store edits, then reads back
 * rows, labels, pixels and records. Around each test and data row, init() and cleanup() give a
 * data directory of its own, a clock held at 18:00 on 10 March 2026 and no stored layout; the date
 * groups and the default layout rest on these. A test fills its store with update() and then
 * builds the view or editor on it, declared later so that it is destroyed first. Ticks and drops
 * move rows, so a test that goes on after one follows tasks by id or fetches the row again.
 */
#include "CurrentRow.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/gui/BoardCardDelegate.h"
#include "tasks/gui/BoardColumn.h"
#include "tasks/gui/TaskBoard.h"
#include "tasks/gui/TaskContextMenu.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "tasks/gui/TasksView.h"
#include "ui/core/DayWatch.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/RowListView.h"

#include "ui/gui/AddButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace TasksViewTestFile {

// The Tasks screen: its groups and empty states, the layout preference, new tasks, the done mark,
// the context menu and drops on the board.
class TasksViewTest : public QObject {
    Q_OBJECT
    std::optional<FreshDataDir> m_dir;
    // Kept in UTC so that it compares directly with stored times, such as a task's completedAt or
    // the date of a time entry.
    const QDateTime m_now = localTime(2026, 3, 10, 18, 0).toUTC();

    // The task is in no store until a test puts it in db.tasks. The status is set directly, so a
    // done task made here gets no completion time from this helper.
    static TaskItem task(const QString& title, std::optional<QDateTime> due = std::nullopt,
                         TaskStatus status = TaskStatus::todo) {
        TaskItem t = TaskItem::create(title);
        // The inner std::optional is needed: a plain QDateTime and std::nullopt have no common
        // type for the conditional.
        t.dueDate = due ? std::optional(due->toUTC()) : std::nullopt;
        t.status = status;
        return t;
    }

    // The list on screen, done tasks shown.
    static void showListWithDone(TasksView& view) {
        // Done tasks are shown so that a ticked row stays in the list, under "Done", instead of
        // leaving it.
        view.setLayout(TaskLayout::list);
        view.setShowDone(true);
        view.resize(900, 500);
        view.show();
        VERIFY_EXPOSED(&view);
    }

    // A To-do task in the board's manual order.
    static TaskItem ordered(const QString& title, double sortOrder) {
        TaskItem t = task(title);
        t.sortOrder = sortOrder;
        return t;
    }

    // Group headers aren't rows of their own: the first row of each group carries the text. A
    // group without tasks therefore has no header, and an empty list gives no headers at all.
    static QStringList headers(TasksView& view) {
        QStringList out;
        TaskListProxy* rows = view.listProxy();
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->index(r, 0).data(TaskListProxy::GroupStartRole).toBool())
                out.append(rows->index(r, 0).data(TaskListProxy::GroupHeaderRole).toString());
        return out;
    }

    // Gives an empty string when no empty state is showing, "title|description" when one is, and
    // "?" for a state without the expected content, so that this last case can't pass for no
    // state.
    static QString emptyTitle(TasksView& view) {
        QWidget* state = view.emptyState();
        if (!state)
            return QString();
        auto* content = state->findChild<ContentUnavailableView*>();
        return content ? content->title() + QLatin1Char('|') + content->description() : QStringLiteral("?");
    }

private Q_SLOTS:
    void init() {
        // The directory has to exist before the test body opens its store in it.
        m_dir.emplace();
        Clock::setNow(m_now);
        QSettings().remove(QStringLiteral("tasksLayout"));
    }
    // Called once the test function has returned, so the store and the views, being its locals,
    // are gone before the directory is.
    void cleanup() {
        Clock::setNow(std::nullopt);
        m_dir.reset();
    }

    void groupsByDueDate() {
        Store store{m_dir->options()};
        // Groups go by calendar day, not by hours. With the clock at 18:00 on the 10th, the task
        // due at 00:00 that day is still "Today", and the one due at 23:59 on the 9th is
        // "Overdue". The 17th, seven days on, already falls under "Later / no date" with the
        // undated task, which makes 2 there.
        store.update([](Database& db) {
            db.tasks = {task(QStringLiteral("later"), localTime(2026, 3, 17, 18, 0)),
                        task(QStringLiteral("yesterday"), localTime(2026, 3, 9, 23, 59)),
                        task(QStringLiteral("midnight"), localTime(2026, 3, 10, 0, 0)),
                        task(QStringLiteral("undated")),
                        task(QStringLiteral("tomorrow"), localTime(2026, 3, 11, 9)),
                        task(QStringLiteral("finished"), localTime(2026, 3, 1, 9), TaskStatus::done)};
        });
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        QCOMPARE(headers(view),
                 (QStringList{"Overdue (1)", "Today (1)", "Next 7 days (1)", "Later / no date (2)"}));
        // The finished task was due on 1 March, yet it counts under "Done" and never under
        // "Overdue".
        view.setShowDone(true);
        QCOMPARE(headers(view).last(), QStringLiteral("Done (1)"));
        // A task made done leaves its date group at once.
        TaskActions::toggleDone(store, store.db().tasks[1].id);
        // tasks[1] is "yesterday", the one overdue task, so the Overdue header goes with it and
        // Done rises from 1 to 2.
        QCOMPARE(headers(view),
                 (QStringList{"Today (1)", "Next 7 days (1)", "Later / no date (2)", "Done (2)"}));
    }

    // The keyboard's current row is marked from the first Down; Tab from the search reaches the
    // list before the pickers, where PageDown or End would change the project filter.
    void keyboardThroughTheList() {
        Store store{m_dir->options()};
        store.update([](Database& db) {
            db.tasks = {task(QStringLiteral("one"), localTime(2026, 3, 11, 9)), task(QStringLiteral("two")),
                        task(QStringLiteral("three"))};
        });
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        view.resize(900, 500);
        view.show();
        // Keyboard focus needs an active window, so being on screen isn't enough here.
        VERIFY_ACTIVE(&view);
        view.searchField()->setFocus();
        QTest::keyClick(view.searchField(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view.list());
        QVERIFY(downMarksTheCurrentRow(view.list()));
        QTest::keyClick(view.list(), Qt::Key_End);
        // Three tasks make rows 0 to 2, so End stops at 2.
        QCOMPARE(view.list()->currentIndex().row(), 2);
        // Still no project chosen: the End key went to the list and not to the picker.
        QCOMPARE(view.projectPicker()->selection(), std::nullopt);
    }

    // The keyboard's current row is framed inside the list: its right edge in sight, the list's
    // own background past it.
    void theCurrentRowsFrameClosesInsideTheList() {
        Store store{m_dir->options()};
        // Both tasks fall under "Next 7 days", so the second row starts no group and carries no
        // header.
        store.update([](Database& db) {
            db.tasks = {task(QStringLiteral("one"), localTime(2026, 3, 11, 9)),
                        task(QStringLiteral("two"), localTime(2026, 3, 12, 9))};
        });
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        view.resize(900, 500);
        view.show();
        VERIFY_ACTIVE(&view);
        RowListView* list = view.list();
        // Gives the list the focus as Tab would, so it is told that the keyboard brought it.
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        // The first Down makes row 0 current, the second row 1.
        QCOMPARE(list->currentIndex().row(), 1);
        const QRect row = list->visualRect(list->currentIndex());
        // Only the viewport is grabbed, as visualRect() is in viewport coordinates; at a device
        // pixel ratio of 1 the rect's numbers are also the picture's pixels.
        const QImage shot = list->viewport()->grab().toImage();
        const int y = row.center().y();
        const QColor base = list->viewport()->palette().color(QPalette::Base);
        const QColor line = list->palette().color(QPalette::Highlight);
        // Walks left from the last pixel at the row's middle height until the colour is no longer
        // the list's background; that pixel should be the frame's right edge. The bound on x keeps
        // a blank line from running out of the picture.
        int x = shot.width() - 1;
        while (x > 0 && shot.pixelColor(x, y) == base)
            --x;
        // When the last pixel already differs from the background the walk never moves, so x is
        // still width - 1 and the frame isn't closed inside the list.
        QVERIFY2(x < shot.width() - 1, "the frame runs to the list's edge");
        QCOMPARE(shot.pixelColor(x, y), line);
        // The same column is tried near the top and the bottom of the row too, so a mark at
        // mid-height alone wouldn't pass for a frame.
        QCOMPARE(shot.pixelColor(x, row.top() + 2), line);
        QCOMPARE(shot.pixelColor(x, row.bottom() - 2), line);
    }

    // Past midnight, with nothing edited, today's task is overdue and tomorrow's is today's.
    void groupsFollowTheDayWithoutAnEdit() {
        Store store{m_dir->options()};
        store.update([](Database& db) {
            db.tasks = {task(QStringLiteral("today"), localTime(2026, 3, 10, 20)),
                        task(QStringLiteral("tomorrow"), localTime(2026, 3, 11, 9))};
        });
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        QCOMPARE(headers(view), (QStringList{"Today (1)", "Next 7 days (1)"}));
        // One minute into the 11th: the task due at 20:00 on the 10th now belongs to yesterday.
        Clock::setNow(localTime(2026, 3, 11, 0, 1).toUTC());
        // The view's own watch is told to look at the date now, so the test needn't wait for it to
        // notice the new day.
        view.findChild<DayWatch*>()->check();
        QCOMPARE(headers(view), (QStringList{"Overdue (1)", "Today (1)"}));
    }

    // One view goes through the cases in turn, each building on the done toggle, the search and
    // the tasks left by the one before.
    void emptyStates() {
        Store store{m_dir->options()};
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        view.show();
        QCOMPARE(emptyTitle(view), QStringLiteral("All clear|No open tasks here."));
        // With done tasks shown there is no empty state, even though the store holds no task at
        // all.
        view.setShowDone(true);
        QCOMPARE(emptyTitle(view), QString());

        store.update(
            [](Database& db) { db.tasks = {task(QStringLiteral("Logo"), std::nullopt, TaskStatus::done)}; });
        // The one task is done and hidden, so the list is empty although the store isn't; without
        // a search this still reads "All clear".
        view.setShowDone(false);
        QCOMPARE(emptyTitle(view), QStringLiteral("All clear|No open tasks here."));
        // The text would match "Logo", as case doesn't count, but the task stays hidden for being
        // done. Having search text is what changes the message.
        view.searchField()->setText(QStringLiteral("logo"));
        QCOMPARE(emptyTitle(view), QStringLiteral("No matching tasks|Try a different search or filter."));
        view.setShowDone(true);
        QCOMPARE(emptyTitle(view), QString());
        QCOMPARE(headers(view), QStringList{"Done (1)"});
        // A project filter without search text still reads "All clear".
        view.searchField()->clear();
        view.setShowDone(false);
        // The store holds no project, so no task can pass this filter.
        view.setProjectFilter(testId(4));
        QCOMPARE(emptyTitle(view), QStringLiteral("All clear|No open tasks here."));
    }

    // The stored name has to match exactly: "list" isn't "List" and falls back to the board, as a
    // missing value does.
    void layoutPreference_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<TaskLayout>("layout");
        QTest::newRow("missing") << QVariant() << TaskLayout::board;
        QTest::newRow("List") << QVariant(QStringLiteral("List")) << TaskLayout::list;
        QTest::newRow("Board") << QVariant(QStringLiteral("Board")) << TaskLayout::board;
        QTest::newRow("other case") << QVariant(QStringLiteral("list")) << TaskLayout::board;
    }
    void layoutPreference() {
        QFETCH(QVariant, stored);
        QFETCH(TaskLayout, layout);
        // The "missing" row carries an invalid QVariant and writes nothing; init() has already
        // removed the key. The others must be written before the view is built, as nothing sets
        // its layout afterwards.
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("tasksLayout"), stored);
        Store store{m_dir->options()};
        TasksView view(store);
        QCOMPARE(view.layout(), layout);
        // Show done is offered in the list only. The view is never shown here, so isVisible()
        // would be false either way; isVisibleTo() asks whether it would show along with the view.
        QCOMPARE(view.showDoneToggle()->isVisibleTo(&view), layout == TaskLayout::list);
        // Clicks the segment of the other layout: from the list, segment 1 stores "Board"; from
        // the board, segment 0 stores "List".
        view.layoutSegments()[layout == TaskLayout::list ? 1 : 0]->click();
        QCOMPARE(QSettings().value(QStringLiteral("tasksLayout")).toString(),
                 layout == TaskLayout::list ? QStringLiteral("Board") : QStringLiteral("List"));
    }

    void newTaskTakesTheFilteredProject() {
        Store store{m_dir->options()};
        Project project = Project::create(QStringLiteral("Website"));
        store.update([&](Database& db) { db.projects = {project}; });
        TasksView view(store);
        view.show();
        view.setProjectFilter(project.id);
        view.addButton()->click();
        QVERIFY(view.editor());
        QCOMPARE(view.editor()->task().projectId, std::optional(project.id));
        QVERIFY(view.editor()->isNew());
        view.editor()->cancelButton()->click();
        // The editor may go only once events have run after the click, so this is tried repeatedly
        // and not just once.
        TRY_VERIFY(!view.editor());
        // A new task lives in its editor alone until it is saved, so cancelling leaves nothing to
        // undo in the store.
        QVERIFY(store.db().tasks.isEmpty());

        // std::nullopt takes the filter away, and the next new task then starts without a project.
        view.setProjectFilter(std::nullopt);
        view.runNewItem(NewKind::task);
        QVERIFY(view.editor());
        QVERIFY(!view.editor()->task().projectId);
        view.editor()->titleField()->setText(QStringLiteral("Brief"));
        // setText() doesn't emit textEdited, so the signal that typing would send is sent by hand.
        Q_EMIT view.editor()->titleField()->textEdited(QStringLiteral("Brief"));
        view.editor()->saveButton()->click();
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().tasks[0].title, QStringLiteral("Brief"));
    }

    // Ticking moves the row (to "Done", or out of the list); the release that ticked is no click on
    // whatever row now lies under the pointer, or on none.
    void theDoneMarkTicksItsOwnRowAndOpensNothing_data() {
        // Each case names the row it expects at the chosen end, so a changed sort order fails on
        // the title before anything is clicked. "after" is done for an open task and to do for a
        // done one: with done tasks shown the last row is "Old flyer", and its click un-ticks it.
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TaskStatus>("after");
        QTest::addRow("first") << false << QString() << false << "Logo sketch" << TaskStatus::done;
        QTest::addRow("last") << false << QString() << true << "Logo print" << TaskStatus::done;
        QTest::addRow("first, done shown") << true << QString() << false << "Logo sketch" << TaskStatus::done;
        QTest::addRow("last, done shown") << true << QString() << true << "Old flyer" << TaskStatus::todo;
        QTest::addRow("first, searched") << false << "logo" << false << "Logo sketch" << TaskStatus::done;
        QTest::addRow("last, searched") << false << "logo" << true << "Logo print" << TaskStatus::done;
        QTest::addRow("last, searched, done shown")
            << true << "logo" << true << "Logo final" << TaskStatus::todo;
    }
    void theDoneMarkTicksItsOwnRowAndOpensNothing() {
        QFETCH(bool, showDone);
        QFETCH(QString, search);
        QFETCH(bool, last);
        QFETCH(QString, title);
        QFETCH(TaskStatus, after);
        Store store{m_dir->options()};
        store.update([](Database& db) {
            // By group the rows run: sketch (overdue since the 9th), colours (today), then the
            // undated Brochure and print, then the two done ones. Searching "logo" drops Brochure
            // and Old flyer, which leaves print last among the open tasks and final last among
            // all.
            db.tasks = {task(QStringLiteral("Logo sketch"), localTime(2026, 3, 9, 9)),
                        task(QStringLiteral("Logo colours"), localTime(2026, 3, 10, 20)),
                        task(QStringLiteral("Brochure")),
                        task(QStringLiteral("Logo print"), std::nullopt, TaskStatus::review),
                        task(QStringLiteral("Logo final"), std::nullopt, TaskStatus::done),
                        task(QStringLiteral("Old flyer"), std::nullopt, TaskStatus::done)};
        });
        settle(store);
        // Copied before the click, as the statuses to compare every task with at the end.
        const Database before = store.db();
        TasksView view(store);
        view.setLayout(TaskLayout::list);
        view.resize(900, 700);
        view.show();
        VERIFY_EXPOSED(&view);
        // The click flips the toggle, which starts off, so it is left out where done tasks stay
        // hidden. An empty search below types no keys.
        if (showDone)
            QTest::mouseClick(view.showDoneToggle(), Qt::LeftButton);
        QTest::keyClicks(view.searchField(), search);
        QCOMPARE(view.listProxy()->showDone(), showDone);

        const QModelIndex row = view.listProxy()->index(last ? view.listProxy()->rowCount() - 1 : 0, 0);
        QCOMPARE(row.data(TaskListModel::TitleRole).toString(), title);
        // A QModelIndex is good only until the model changes, and the tick moves or removes the
        // row; the id still finds the task.
        const QUuid id = row.data(TaskListModel::IdRole).toUuid();
        const RowAction mark = view.list()->action(row, TaskRowDelegate::doneMark);
        QVERIFY(!mark.isNull());
        QTest::mouseMove(view.list()->viewport(), mark.rect.center());
        // Press and release are sent apart, at one fixed point, so the release goes to whatever
        // lies there after the press has been handled.
        QTest::mousePress(view.list()->viewport(), Qt::LeftButton, {}, mark.rect.center());
        QTest::mouseRelease(view.list()->viewport(), Qt::LeftButton, {}, mark.rect.center());

        QVERIFY(!view.editor());
        QCOMPARE(store.db().tasks.byId(id)->status, after);
        settle(store);
        const Database stored = storedWorkspace(*m_dir);
        // Looks at all six tasks as read back from storage, so a second row ticked by the same
        // click would show up as well.
        for (const TaskItem& was : before.tasks)
            QCOMPARE(stored.tasks.byId(was.id)->status, was.id == id ? after : was.status);
    }

    // The mark ticks its task and opens nothing; a double-click on it ticks that one task, as the
    // second press lands on the mark of the row the first moved there and does nothing.
    void doneMarkOnTheRow() {
        Store store{m_dir->options()};
        store.update([](Database& db) {
            db.tasks = {task(QStringLiteral("one")), task(QStringLiteral("two")),
                        task(QStringLiteral("three"))};
        });
        TasksView view(store);
        showListWithDone(view);
        const QModelIndex row = view.listProxy()->index(0, 0);
        const RowAction mark = view.list()->action(row, TaskRowDelegate::doneMark);
        QVERIFY(!mark.isNull());
        QWidget* viewport = view.list()->viewport();
        // Sent to the window, which passes each press to the widget under that point; hence the
        // mapping from the viewport to the view.
        QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {},
                           viewport->mapTo(&view, mark.rect.center()));
        QVERIFY(!view.editor());
        // Ticking moves the row on screen but not the record, so "one" is still tasks[0].
        QCOMPARE(store.db().tasks[0].status, TaskStatus::done);
        QCOMPARE(store.db().tasks[0].completedAt, std::optional(m_now));
        QCOMPARE(store.db().tasks[1].status, TaskStatus::todo);
        QCOMPARE(store.db().tasks[2].status, TaskStatus::todo);
        // A click on the row's title still opens the task.
        const QModelIndex second = view.listProxy()->index(0, 0);
        // "one" has gone down to Done, so "two" is now row 0 and starts its group.
        QCOMPARE(second.data(TaskListModel::TitleRole).toString(), QStringLiteral("two"));
        const QRect rect = view.list()->visualRect(second);
        // Aims 8 pixels above the bottom edge and not at the middle, because the first row of a
        // group also carries its header.
        const QPoint onTitle(rect.center().x(), rect.bottom() - 8);
        QTest::mouseMove(viewport, onTitle);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onTitle);
        QVERIFY(view.editor());
        QCOMPARE(view.editor()->titleField()->text(), QStringLiteral("two"));
    }

    // A double-click on a done task's mark un-ticks it as one click does, once, and opens nothing,
    // wherever the un-ticked task has moved before the second press: to another group with a
    // header of its own, or away from under the pointer.
    void aDoubleClickOnADoneMarkIsOneClick_data() {
        // "others" are stored ahead of the done task and "due" is that task's date; together they
        // decide which group it lands in once un-ticked.
        QTest::addColumn<QList<TaskItem>>("others");
        QTest::addColumn<std::optional<QDateTime>>("due");
        QTest::newRow("alone") << QList<TaskItem>{} << std::optional<QDateTime>();
        // "one" is due today, so the undated task, once open, makes a "Later / no date" group
        // below it.
        QTest::newRow("after a task due today")
            << QList<TaskItem>{task(QStringLiteral("one"), m_now)} << std::optional<QDateTime>();
        // "one" was due on the 7th and is overdue. The un-ticked task, due on the 10th, opens
        // "Today", while "old" keeps the Done group in being.
        QTest::newRow("overdue, before another done")
            << QList<TaskItem>{task(QStringLiteral("one"), m_now.addDays(-3)),
                               task(QStringLiteral("old"), std::nullopt, TaskStatus::done)}
            << std::optional(m_now);
        // Both others are open and undated, so the un-ticked task joins a group that is already
        // there.
        QTest::newRow("below open tasks")
            << QList<TaskItem>{task(QStringLiteral("one")), task(QStringLiteral("two"))}
            << std::optional<QDateTime>();
    }
    void aDoubleClickOnADoneMarkIsOneClick() {
        QFETCH(QList<TaskItem>, others);
        QFETCH(std::optional<QDateTime>, due);
        Store store{m_dir->options()};
        const TaskItem shipped = task(QStringLiteral("shipped"), due, TaskStatus::done);
        // The list is copied before shipped is appended, so that "others" still holds only the
        // other tasks for the check at the end.
        store.update([&](Database& db) { db.tasks = QList<TaskItem>(others) << shipped; });
        TasksView view(store);
        showListWithDone(view);
        QModelIndex row;
        // The row is looked up by id because it depends on the others: 0 when the task is alone, 2
        // below two open tasks.
        for (int i = 0; i < view.listProxy()->rowCount(); ++i)
            if (view.listProxy()->index(i, 0).data(TaskListModel::IdRole).toUuid() == shipped.id)
                row = view.listProxy()->index(i, 0);
        QVERIFY(row.isValid());
        const RowAction mark = view.list()->action(row, TaskRowDelegate::doneMark);
        QVERIFY(!mark.isNull());
        const QPoint at = view.list()->viewport()->mapTo(&view, mark.rect.center());
        // Where the list looks for the pointer when it asks whether a click fell on a header.
        QCursor::setPos(view.mapToGlobal(at));
        const ActionTrace trace =
            traceAction(store, [&] { QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, at); });
        // One change for two presses: a second press that ticked the task again would make it 2
        // and leave the task done.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(!view.editor());
        QCOMPARE(store.db().tasks.byId(shipped.id)->status, TaskStatus::todo);
        // The second press may come down on another task's row, so the others must have kept their
        // status too.
        for (const TaskItem& other : std::as_const(others))
            QCOMPARE(store.db().tasks.byId(other.id)->status, other.status);
    }

    // A project renamed repaints the cards that name it, and no other: a rename elsewhere, or an
    // edit of a record no card shows (an invoice's note), costs the board nothing.
    void theBoardRepaintsTheCardsARenameTouches() {
        Store store{m_dir->options()};
        Project site = Project::create(QStringLiteral("Site"));
        Project other = Project::create(QStringLiteral("Other"));
        TaskItem work = task(QStringLiteral("Work"));
        // Both tasks belong to Site and none to Other, so renaming Other changes no text on any
        // card.
        work.projectId = site.id;
        TaskItem review = task(QStringLiteral("Check"), std::nullopt, TaskStatus::review);
        review.projectId = site.id;
        const Invoice invoice = Invoice::create();
        store.update([&](Database& db) {
            db.projects = {site, other};
            db.tasks = {work, review};
            db.invoices = {invoice};
        });
        TasksView view(store);
        view.setLayout(TaskLayout::board);
        view.resize(1180, 600);
        view.show();
        VERIFY_EXPOSED(&view);
        // Adds up the regions painted in the widgets it is installed on. Returning false lets each
        // event go on to its widget, so painting itself is unchanged.
        struct Paints : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } paints, board;
        QWidget* cards = view.board()->column(TaskStatus::todo)->list()->viewport();
        // The cards' viewport is a child of the board too, so it gets both filters: "paints" for
        // this column's cards alone, "board" for everything.
        cards->installEventFilter(&paints);
        // Anything of the board painted: its columns, their headers and cards.
        const QList<QWidget*> boardWidgets = view.board()->findChildren<QWidget*>();
        // Only widgets that exist by now are watched, so this has to come after the board has been
        // made.
        for (QWidget* widget : boardWidgets)
            widget->installEventFilter(&board);
        // Within this test the name stands for this lambda, not for the helper that takes a store.
        // It runs the queued events and then the posted update requests, so repaints fall inside
        // the step that caused them.
        const auto settle = [] {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        };
        settle();
        // Cleared only after settling, or the painting of the first showing would be counted
        // against the edits below.
        board.painted = paints.painted = QRegion();
        store.update([&](Database& db) { db.invoices[0].notes = QStringLiteral("Paid by card"); });
        settle();
        // Shows that the store did report the edit, so an unpainted board means it passed the edit
        // over, not that nothing happened.
        QVERIFY(store.lastChange().touchesRecord(invoice.id));
        QVERIFY(board.painted.isEmpty());
        store.update(
            [&](Database& db) { db.projects.editById(other.id)->name = QStringLiteral("Elsewhere"); });
        settle();
        QVERIFY(board.painted.isEmpty());
        store.update([&](Database& db) { db.projects.editById(site.id)->name = QStringLiteral("Shop"); });
        settle();
        QVERIFY(!paints.painted.isEmpty());
        QCOMPARE(
            view.board()->column(TaskStatus::todo)->proxy()->index(0, 0).data(TaskListModel::ProjectLineRole),
            QVariant(QStringLiteral("Shop")));
    }

    // Out of sight (another screen chosen over it), the screen waits: a task ticked elsewhere
    // moves no card and no row until the screen is shown again, and then it shows the tick.
    void outOfSightTheScreenCatchesUpWhenShown_data() {
        QTest::addColumn<TaskLayout>("layout");
        QTest::newRow("board") << TaskLayout::board;
        QTest::newRow("list") << TaskLayout::list;
    }
    void outOfSightTheScreenCatchesUpWhenShown() {
        QFETCH(TaskLayout, layout);
        Store store{m_dir->options()};
        store.update([&](Database& db) {
            db.tasks = {task(QStringLiteral("Sketch")), task(QStringLiteral("Print")),
                        task(QStringLiteral("Filed"), std::nullopt, TaskStatus::done)};
        });
        // The stack takes ownership of both pages, and it is declared after the store, so the view
        // is destroyed while the store still exists.
        QStackedWidget stack;
        auto* view = new TasksView(store);
        view->setLayout(layout);
        auto* other = new QWidget;
        stack.addWidget(view);
        stack.addWidget(other);
        stack.resize(1180, 600);
        stack.show();
        VERIFY_EXPOSED(&stack);
        // Puts what the screen shows into one string: the number of rows for the list, "to
        // do/done" counts for the board.
        const auto shown = [&] {
            if (layout == TaskLayout::list)
                return QString::number(view->list()->model()->rowCount());
            return view->board()->column(TaskStatus::todo)->countLabel()->text() + QLatin1Char('/') +
                   view->board()->column(TaskStatus::done)->countLabel()->text();
        };
        // Two tasks are open and one is done. The list hides done tasks by default, so it counts 2
        // where the board reads 2/1.
        const QString before = layout == TaskLayout::board ? QStringLiteral("2/1") : QStringLiteral("2");
        QCOMPARE(shown(), before);

        stack.setCurrentWidget(other);
        TaskActions::toggleDone(store, store.db().tasks[0].id);
        // Gives any update waiting in the event queue its chance, so the unchanged counts below
        // mean that the screen really held back.
        QApplication::processEvents();
        QCOMPARE(shown(), before);

        stack.setCurrentWidget(view);
        // No events are run in between: being shown is enough for the screen to catch up, from 2/1
        // to 1/2 or from 2 rows to 1.
        QCOMPARE(shown(), layout == TaskLayout::board ? QStringLiteral("1/2") : QStringLiteral("1"));
        // Shown, it follows at once.
        TaskActions::toggleDone(store, store.db().tasks[1].id);
        QCOMPARE(shown(), layout == TaskLayout::board ? QStringLiteral("0/3") : QStringLiteral("0"));
    }

    // Cards are drawn on a frame made once for their size and colours; a theme switched while the
    // board is open gives them the new one.
    void theBoardCardsTakeANewPalette() {
        Store store{m_dir->options()};
        store.update([](Database& db) { db.tasks = {task(QStringLiteral("Work"))}; });
        TasksView view(store);
        view.setLayout(TaskLayout::board);
        view.resize(1180, 600);
        view.show();
        VERIFY_EXPOSED(&view);
        QListView* cards = view.board()->column(TaskStatus::todo)->list();
        // The card is smaller than the item it is drawn in, so the point to test is measured from
        // the card's own rectangle.
        const QRect card = BoardCardDelegate::cardRect(cards->visualRect(cards->model()->index(0, 0)));
        // Right of the short title, where only the card's fill shows.
        const QPoint inside(card.right() - 12, card.top() + 14);
        // Each colour differs from the one before, so a frame kept from the earlier palette would
        // show the wrong fill.
        for (const QColor& base : {QColor(255, 255, 255), QColor(30, 30, 34), QColor(250, 240, 200)}) {
            QPalette palette = view.palette();
            palette.setColor(QPalette::Base, base);
            // Set on the view alone; the cards' list has to get the colour by inheriting it.
            view.setPalette(palette);
            // grab() draws the widget there and then, so no paint event has to be waited for.
            QCOMPARE(cards->viewport()->grab().toImage().pixelColor(inside), base);
        }
    }

    void contextMenu() {
        Store store{m_dir->options()};
        TaskItem internal = task(QStringLiteral("Internal"));
        TaskItem client = task(QStringLiteral("Client work"));
        // No project with this id is in the store; having a project id is enough for the menu to
        // offer the timer.
        client.projectId = testId(3);
        store.update([&](Database& db) { db.tasks = {internal, client}; });
        TaskContextMenu without(store, internal, {});
        QVERIFY(!without.startTimerAction());
        QCOMPARE(without.editAction()->text(), QStringLiteral("Edit\u2026"));
        QStringList statuses;
        for (QAction* action : without.statusMenu()->actions())
            statuses.append(action->text());
        QCOMPARE(statuses, (QStringList{"To do", "In progress", "Review", "Done"}));
        TaskContextMenu with(store, client, {});
        QVERIFY(with.startTimerAction());
        // A deleted task goes to the bin: of the two tasks one stays, and the bin holds the other.
        with.deleteAction()->trigger();
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().bin.size(), 1);
    }

    // The board is made when first shown, and takes the project and search already chosen.
    void theBoardTakesTheFilterChosenBeforeIt() {
        Store store{m_dir->options()};
        store.update([&](Database& db) {
            db.tasks = {task(QStringLiteral("alpha")), task(QStringLiteral("beta"))};
        });
        TasksView view(store);
        // With nothing stored the view starts on the board, so the list is chosen first to have
        // the search set before the board is shown.
        view.setLayout(TaskLayout::list);
        view.setSearch(QStringLiteral("alp"));
        view.setLayout(TaskLayout::board);
        QCOMPARE(view.board()->visibleTodo().size(), 1);
        QCOMPARE(view.board()->visibleTodo()[0].title, QStringLiteral("alpha"));
    }

    void dropsOnTheBoard() {
        Store store{m_dir->options()};
        // The sort orders 1 and 2 fix the cards' places, so a new order can be checked against
        // known numbers.
        const TaskItem first = ordered(QStringLiteral("first"), 1);
        const TaskItem second = ordered(QStringLiteral("second"), 2);
        TaskItem review = task(QStringLiteral("review"), std::nullopt, TaskStatus::review);
        store.update([&](Database& db) { db.tasks = {first, second, review}; });
        TasksView view(store);
        TaskBoard* board = view.board();
        store.checkpoint();
        const Database before = store.db();
        board->column(TaskStatus::done)->drop(QStringLiteral("not a task id"), std::nullopt);
        board->column(TaskStatus::todo)->drop(QStringLiteral("not a task id"), first.id);
        // Text that isn't a task's drag text must leave the whole database equal, with a target
        // card or without one.
        QVERIFY(store.db() == before);

        // A drop on a card puts the task ahead of that card, and the column it lands in gives the
        // task its status.
        board->column(TaskStatus::todo)->drop(TaskActions::dragText(review.id), first.id);
        QCOMPARE(board->column(TaskStatus::todo)->proxy()->rowCount(), 3);
        QCOMPARE(board->visibleTodo()[0].title, QStringLiteral("review"));
        // 0.5 is below the 1 of "first", which is what sorts the dropped task ahead of it.
        QCOMPARE(store.db().tasks.byId(review.id)->sortOrder, std::optional(0.5));
        QCOMPARE(board->column(TaskStatus::todo)->countLabel()->text(), QStringLiteral("3"));
        QCOMPARE(board->column(TaskStatus::review)->countLabel()->text(), QStringLiteral("0"));
        QVERIFY(board->column(TaskStatus::todo)->orderHint()->isVisibleTo(board));

        // Search narrows the columns; the done column shows done tasks whatever "Show done" says.
        board->column(TaskStatus::done)->drop(TaskActions::dragText(second.id), std::nullopt);
        // Only "second" contains "sec", and it was just dropped on Done, so that column keeps 1
        // card while To do, with "first" and "review", shows none.
        view.setSearch(QStringLiteral("sec"));
        QCOMPARE(board->column(TaskStatus::done)->proxy()->rowCount(), 1);
        QCOMPARE(board->column(TaskStatus::todo)->proxy()->rowCount(), 0);
    }

    // A click on a card opens that card; the release that ends a drag opens nothing, not even the
    // card the drop brought under the pointer.
    void theBoardOpensClickedCardsAndNotDraggedOnes() {
        Store store{m_dir->options()};
        const TaskItem first = ordered(QStringLiteral("first"), 1);
        const TaskItem second = ordered(QStringLiteral("second"), 2);
        store.update([&](Database& db) { db.tasks = {first, second}; });
        TasksView view(store);
        view.setLayout(TaskLayout::board);
        view.resize(1200, 600);
        view.show();
        VERIFY_EXPOSED(&view);
        BoardColumn* todo = view.board()->column(TaskStatus::todo);
        QWidget* cards = todo->list()->viewport();
        // Both points are taken before the drop and stay put while the cards change places under
        // them.
        const QPoint top = todo->list()->visualRect(todo->proxy()->index(0, 0)).center();
        const QPoint below = todo->list()->visualRect(todo->proxy()->index(1, 0)).center();

        QTest::mousePress(cards, Qt::LeftButton, {}, below);
        // Twice the distance at which Qt takes a press for a drag, so this move is well past a
        // click.
        QTest::mouseMove(cards, below - QPoint(0, 2 * QApplication::startDragDistance()));
        // The drop lands on the first card, as a drop there does.
        todo->drop(TaskActions::dragText(second.id), first.id);
        QCOMPARE(todo->proxy()->task(0).title, QStringLiteral("second"));
        // Let go at the top, where "second" now lies after the drop.
        QTest::mouseRelease(cards, Qt::LeftButton, {}, top);
        QVERIFY(!view.editor());

        // "first" has moved down to this point. A plain click opens it, so the drag before it
        // leaves nothing behind that swallows the next click.
        QTest::mouseClick(cards, Qt::LeftButton, {}, below);
        QVERIFY(view.editor());
        QCOMPARE(view.editor()->titleField()->text(), QStringLiteral("first"));
    }

    void editorSheet() {
        Store store{m_dir->options()};
        Project project = Project::create(QStringLiteral("Website"));
        store.update([&](Database& db) { db.projects = {project}; });
        // The draft isn't in the store, so the editor treats it as new: Save reads "Add task" and
        // there is no delete button.
        TaskItem draft = TaskItem::create(QStringLiteral("Logo"));
        draft.estimateHours = 1.5;
        TaskEditor editor(store, draft);
        editor.show();
        QCOMPARE(editor.saveButton()->text(), QStringLiteral("Add task"));
        QVERIFY(!editor.deleteButton());
        QCOMPARE(editor.loggedLabel()->text(), QStringLiteral("0h 00m"));
        QVERIFY(editor.projectHint()->isVisible());
        QVERIFY(!editor.addHoursField()->isVisible());

        // Done with an estimate fills Add time; without a project Save says why and stays open.
        editor.statusPicker()->setCurrentIndex(int(TaskStatus::done));
        // setCurrentIndex() doesn't emit activated, which Qt keeps for the user's own choice, so
        // it is sent by hand. The status's number serves as the index, so the picker has to list
        // statuses in that order.
        Q_EMIT editor.statusPicker()->activated(int(TaskStatus::done));
        // The estimate of 1.5 hours is offered as the time to log, written with two decimals.
        QCOMPARE(editor.addHoursField()->text(), QStringLiteral("1.50"));
        QVERIFY(editor.addHoursField()->isVisible());
        editor.save();
        QVERIFY(editor.problemLabel()->isVisible());
        QVERIFY(editor.problemLabel()->text().contains(QStringLiteral("needs a project")));
        QVERIFY(store.db().tasks.isEmpty());
        QVERIFY(editor.isVisible());

        // With the project chosen the task and its time are written.
        editor.projectPicker()->setCurrentIndex(1);
        // Entry 1 is Website, the one project in the store; the time entry is looked for there
        // after the save.
        Q_EMIT editor.projectPicker()->activated(1);
        // Choosing a project takes the message away at once, without another try at saving.
        QVERIFY(!editor.problemLabel()->isVisible());

        // A slip in the minutes is marked and can't be saved as the hour alone.
        QLineEdit* hours = editor.addHoursField();
        // Read before the slip is typed, to have the ordinary text colour to compare with before
        // and after.
        const QColor normal = hours->palette().color(QPalette::Text);
        hours->setFocus();
        // Selected so that the typing replaces the "1.50" filled in earlier and isn't added to it.
        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("1:3x"));
        QVERIFY(hours->palette().color(QPalette::Text) != normal);
        QCOMPARE(hours->accessibleDescription(), QStringLiteral("Not a number"));
        QVERIFY(!editor.saveButton()->isEnabled());
        // Calls save() directly, past the disabled button: the method itself has to refuse too.
        editor.save();
        QVERIFY(store.db().tasks.isEmpty());
        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("1:30"));
        QCOMPARE(hours->palette().color(QPalette::Text), normal);
        QVERIFY(editor.saveButton()->isEnabled());

        editor.save();
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().projects[0].timeEntries.size(), 1);
        // 1:30 is read as hours and minutes: 1 + 30/60 = 1.5.
        QCOMPARE(store.db().projects[0].timeEntries[0].hours, 1.5);
        // The entry is dated with the clock's current time, which init() holds at m_now.
        QCOMPARE(store.db().projects[0].timeEntries[0].date, m_now);
    }
};

TAMREL_TEST(TasksViewTest)

} // namespace TasksViewTestFile
#include "TasksViewTest.moc"
