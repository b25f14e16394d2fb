/*
 * Runs a dashboard screen against a real store and navigation model and checks what it displays
 * and where its clicks lead. Studio fills the store with a fixed set of records, and the tests
 * then show the view, read its tiles, card rows and hints, and compare them with values worked out
 * from those records. Clicks are followed to the navigation model, the task editor or the store
 * itself. Results such as the greeting and the days late depend on the time, so the clock is set
 * before a view is shown. Store changes made while the view is visible must reach it at once,
 * while those made when it is hidden wait until it is shown again.
 */
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "nav/core/NavModel.h"
#include "app/gui/Themes.h"
#include "dashboard/gui/CardRowList.h"
#include "dashboard/gui/DashboardView.h"
#include "dashboard/gui/TileButton.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Card.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/StatTile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace DashboardViewTestFile {

using Kind = DashboardView::CardKind;

// Sunday 15 June 2025, 10:00 in London.
const QDateTime now = localTime(2025, 6, 15, 10, 0);

// A small studio: Ann, two live clients and an archived one, three open projects (one waiting on
// its client, one with a milestone due yesterday), nine open tasks and two owed invoices, one late.
struct Studio {
    // Members are built in this order and destroyed in reverse, so the order matters: the store
    // needs the directory's options, and the view needs the store and nav. The view therefore goes
    // first, while both are still alive.
    FreshDataDir dir;
    Store store{dir.options()};
    // These records are filled in by the constructor and copied into the store. Tests use them for
    // their ids and as templates; they don't follow later changes in the store, so current state
    // has to be read through store.db().
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    Project site = Project::create(QStringLiteral("Website"));
    Project logo = Project::create(QStringLiteral("Logo refresh"));
    Invoice late = Invoice::create();
    QList<TaskItem> tasks;
    NavModel nav;
    // Made before the records go in: it catches up when first shown.
    DashboardView view{store, nav};

    // Task i falls due on 16 + i June, so openTasks can be at most 15: i = 14 gives 30 June, and
    // one more would ask for 31 June.
    explicit Studio(int openTasks = 9) {
        acme.status = ClientStatus::active;
        // Bloom keeps the status that create gives it, which puts it in the Onboarding tile and
        // not among the active clients.
        Client bloom = Client::create(QStringLiteral("Bloom"));
        Client gone = Client::create(QStringLiteral("Gone"));
        // Active as well as archived, so the Active clients tile would read 2 instead of 1 if
        // archived clients were counted.
        gone.status = ClientStatus::active;
        gone.archived = true;

        site.clientId = acme.id;
        site.status = ProjectStatus::inProgress;
        site.dueDate = localTime(2025, 7, 5);
        site.milestones = {
            Milestone{QUuid::createUuid(), QStringLiteral("Launch"), localTime(2025, 6, 14), false}};
        // Two open requirements on one project make a single waiting row whose badge reads "2
        // items".
        site.requirements = {
            Requirement{QUuid::createUuid(), QStringLiteral("Copy"), RequirementOwner::client, false, {}},
            Requirement{QUuid::createUuid(), QStringLiteral("Photos"), RequirementOwner::client, false, {}}};
        logo.clientId = bloom.id;
        logo.status = ProjectStatus::review;
        Project brochure = Project::create(QStringLiteral("Brochure"));
        // On hold still counts as open in the tile, which shows 3, but gets no row in the projects
        // card, which lists 2.
        brochure.status = ProjectStatus::onHold;

        for (int i = 0; i < openTasks; ++i) {
            TaskItem task = TaskItem::create(QStringLiteral("Task %1").arg(i + 1), site.id);
            // The first task is due the day after the fixed clock, so no task is late and the
            // overdue card holds the invoice alone. Rising dates also keep the rows in the order
            // of the list, so row 1 is tasks[1].
            task.dueDate = localTime(2025, 6, 16 + i);
            tasks << task;
        }

        late.number = QStringLiteral("INV-0007");
        late.clientId = acme.id;
        // One line of 1200 less the payment of 200 below leaves 1000 owed, the "£1,000.00" of the
        // tile. Due on 3 June and seen on 15 June, it is 12 days late.
        late.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 1200, 0)};
        late.issueDate = localTime(2025, 5, 1);
        late.dueDate = localTime(2025, 6, 3);
        late.sentAt = late.issueDate;
        late.payments = {InvoicePayment::create(200, PaymentMethod::bankTransfer, {}, localTime(2025, 6, 1))};
        Invoice euro = Invoice::create();
        euro.number = QStringLiteral("INV-0008");
        euro.lines = {InvoiceLine::create(QStringLiteral("Print"), 1, 300, 0)};
        euro.issueDate = localTime(2025, 6, 10);
        // Still nine days ahead of the fixed clock, so this invoice adds to what is owed but not
        // to the overdue count.
        euro.dueDate = localTime(2025, 6, 24);
        euro.sentAt = euro.issueDate;
        euro.currencyCode = QStringLiteral("EUR");

        store.update([&](Database& db) {
            db.team = {TeamMember::create(QStringLiteral("Ann Lee"), TeamRole::owner)};
            db.clients = {acme, bloom, gone};
            db.projects = {site, logo, brochure};
            db.tasks = RecordList<TaskItem>(tasks);
            db.invoices = {late, euro};
        });
        store.checkpoint();
    }

    // Showing is a separate step so that a test can change the store first, as
    // owedInSeveralCurrencies does, and have the view draw the result the first time it appears.
    void show(int height = 900) {
        view.resize(1070, height);
        view.show();
    }
};

// The values come in the order of view.tiles(): active clients, onboarding, open projects, open
// tasks, money owed. Tests index the tiles by that order, so tiles()[3] is the task count and
// tiles()[4] the amount owed.
QStringList tileValues(const DashboardView& view) {
    QStringList out;
    for (TileButton* tile : view.tiles())
        out << tile->tile()->value();
    return out;
}

// The rectangle is in the coordinates of the list's viewport, not of the list, so clicks and
// grabbed images that use it must go through the viewport too.
QRect rowRect(CardRowList* list, int row) {
    return list->visualRect(list->model()->index(row, 0));
}

// Aims at the middle of the row, which on a task row is clear of the done mark, so the click opens
// the editor rather than ticking the task.
void clickRow(CardRowList* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(list, row).center());
}

// Whether a strong red is drawn anywhere in the widget.
bool showsRed(QWidget* widget) {
    // Grabbing renders the widget with its children into a picture, so the check covers what is
    // painted and not which colour was set.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three limits are needed: white (255, 255, 255) has enough red but fails on green
            // and blue, while a dark red such as (150, 0, 0) fails on red.
            if (c.red() > 200 && c.green() < 110 && c.blue() < 110)
                return true;
        }
    return false;
}

// QtTest runs the private slots as tests, apart from initTestCase, init and cleanup, which it
// calls around them, and the slots ending in _data, which supply rows to the test of the same
// name.
class DashboardViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // Runs before each test and each of its data rows, so a test that moves the clock, such as
    // drawnAfreshWhenShown, doesn't affect the next one.
    void init() { Clock::setNow(now); }
    // Runs after a failed test as well, so neither the fixed time nor a dark theme carries over
    // into later tests.
    void cleanup() {
        Clock::setNow(std::nullopt);
        Themes::apply(AppTheme::light);
    }

    void anEmptyWorkspace_data() { Shots::themeRows(); }
    void anEmptyWorkspace() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        // With nobody in the team there is no name to greet, so the greeting is "Good morning"
        // with no comma or name after it.
        store.update([](Database& db) { db.team.clear(); });
        NavModel nav;
        DashboardView view(store, nav);
        view.resize(1070, 900);
        view.show();
        VERIFY_EXPOSED(&view);
        Shots::look(&view, QStringLiteral("overview-empty") + theme, dark, QStringLiteral("Good morning"));

        QCOMPARE(view.greetingLabel()->text(), QStringLiteral("Good morning"));
        // The inner parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        QCOMPARE(tileValues(view), (QStringList{"0", "0", "0", "0", "£0.00"}));
        for (TileButton* tile : view.tiles()) {
            // With nothing owed, the second line and the subtitle must be absent altogether, not
            // present as empty text.
            QCOMPARE(tile->tile()->extra(), std::nullopt);
            QCOMPARE(tile->tile()->subtitle(), std::nullopt);
        }
        const QList<std::pair<Kind, QString>> hints{{Kind::tasks, "No open tasks. Nice."},
                                                    {Kind::deadlines, "No deadlines coming up."},
                                                    {Kind::overdue, "Nothing overdue."},
                                                    {Kind::waiting, "No outstanding client requirements."},
                                                    {Kind::projects, "No projects in progress."}};
        // Hint and rows take turns: an empty card shows its hint and hides its list. aSmallStudio
        // checks the other side, where the rows are there and the hint is hidden.
        for (const auto& [kind, text] : hints) {
            QVERIFY(view.hint(kind)->isVisible());
            QCOMPARE(view.hint(kind)->text(), text);
            QVERIFY(!view.rows(kind)->isVisible());
        }
        QVERIFY(!view.seeAllLink()->isVisible());
    }

    void aSmallStudio_data() { Shots::themeRows(); }
    void aSmallStudio() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Studio studio;
        studio.show(1250);
        DashboardView& view = studio.view;
        VERIFY_EXPOSED(&view);
        Shots::look(&view, QStringLiteral("overview") + theme, dark, QStringLiteral("Good morning, Ann"));

        // Acme is the one active client and Bloom the one being onboarded; the three projects
        // include the one on hold. The amount is 1200 - 200 in pounds, with the euro invoice left
        // out of the sum.
        QCOMPARE(tileValues(view), (QStringList{"1", "1", "3", "9", "£1,000.00"}));
        TileButton* owed = view.tiles()[4];
        // Amounts in another currency are neither converted nor added to the main value; they
        // stand on a line of their own.
        QCOMPARE(owed->tile()->extra(), QStringLiteral("+ €300.00 EUR"));
        QCOMPARE(owed->tile()->subtitle(), QStringLiteral("1 overdue"));
        // The overdue invoice turns the amount red. The task count serves as the counter-check, as
        // none of its tasks is late.
        QVERIFY(showsRed(owed->tile()->valueLabel()));
        QVERIFY(!showsRed(view.tiles()[3]->tile()->valueLabel()));
        // The tiles stand equally tall.
        QCOMPARE(view.tiles()[0]->height(), owed->height());

        // The list stops at eight rows, while the link gives the full count of nine.
        QCOMPARE(view.rows(Kind::tasks)->model()->rowCount(), 8);
        QVERIFY(view.seeAllLink()->isVisible());
        QCOMPARE(view.seeAllLink()->text(), QStringLiteral("See all 9"));
        // The two are the milestone of 14 June and the project's own due date of 5 July, earliest
        // first. Task due dates don't appear here.
        QCOMPARE(view.rows(Kind::deadlines)->model()->rowCount(), 2);
        QCOMPARE(view.rows(Kind::deadlines)->model()->index(0, 0).data(DashboardRow::TextRole).toString(),
                 QStringLiteral("Website: Launch"));
        QCOMPARE(view.rows(Kind::overdue)->model()->rowCount(), 1);
        QCOMPARE(view.rows(Kind::overdue)->model()->index(0, 0).data(DashboardRow::BadgeRole).toString(),
                 QStringLiteral("12d late"));
        QCOMPARE(view.rows(Kind::waiting)->model()->index(0, 0).data(DashboardRow::BadgeRole).toString(),
                 QStringLiteral("2 items"));
        QCOMPARE(view.rows(Kind::projects)->model()->rowCount(), 2);
        for (Kind kind : {Kind::tasks, Kind::deadlines, Kind::overdue, Kind::waiting, Kind::projects}) {
            QVERIFY(!view.hint(kind)->isVisible());
            // Every row shows whole: the list is as tall as its rows.
            CardRowList* list = view.rows(kind);
            // QRect's bottom() is the last row of pixels inside, top + height - 1, hence the + 1:
            // a single 40 pixel row starting at 0 has its bottom at 39 and needs a list 40 high.
            QCOMPARE(list->height(), rowRect(list, list->model()->rowCount() - 1).bottom() + 1);
        }
        // The past deadline's date is drawn in red, the future one's not.
        CardRowList* deadlines = view.rows(Kind::deadlines);
        // Taken from the viewport so that the picture shares its origin with the rectangles from
        // rowRect.
        const QImage shot = deadlines->viewport()->grab().toImage();
        // Looks only at the first 80 pixels from the row's left edge, where the date is drawn, so
        // red elsewhere in the row can't satisfy the check.
        auto redIn = [&](const QRect& rect) {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x < rect.left() + 80; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 110 && c.blue() < 110)
                        return true;
                }
            return false;
        };
        QVERIFY(redIn(rowRect(deadlines, 0)));
        QVERIFY(!redIn(rowRect(deadlines, 1)));
    }

    // Owed in three currencies, at the window's usual size: the tile's second line wraps and the
    // row of tiles grows for it rather than cut it off.
    void owedInSeveralCurrencies_data() { Shots::themeRows(); }
    void owedInSeveralCurrencies() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Studio studio;
        Invoice dollars = studio.late;
        // The copy starts with the id of the late invoice, and two records must not share one.
        dollars.id = QUuid::createUuid();
        dollars.number = QStringLiteral("INV-0009");
        dollars.currencyCode = QStringLiteral("USD");
        // The copied payment of 200 would otherwise come off the total, and the tile would not
        // show the full 28,874.81.
        dollars.payments.clear();
        dollars.lines = {InvoiceLine::create(QStringLiteral("Retainer"), 1, 28874.81, 0)};
        studio.store.update([&](Database& db) { db.invoices.append(dollars); });
        studio.show(800);
        DashboardView& view = studio.view;
        VERIFY_EXPOSED(&view);
        // Lets pending layout requests run, so that the tile row has taken its new height before
        // the picture is made and the label's width is read.
        QApplication::processEvents();
        Shots::look(&view, QStringLiteral("overview-currencies") + theme, dark,
                    QStringLiteral("Good morning, Ann"));
        TileButton* owed = view.tiles()[4];
        QCOMPARE(owed->tile()->extra(), QStringLiteral("+ €300.00 EUR + $28,874.81 USD"));
        // Fits the text again at the width the label has now; two lines mean that it wrapped
        // there.
        QCOMPARE(owed->tile()->extraLabel()->fitted(owed->tile()->extraLabel()->width()).lines.size(), 2);
    }

    // Each tile selects its section.
    void tilesSelectSections_data() {
        // Enum values travel through the table as int and are cast back when compared. Two tiles
        // lead to the same section: both client counts open the clients.
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("section");
        QTest::newRow("Active clients") << 0 << int(SidebarItem::clients);
        QTest::newRow("Onboarding") << 1 << int(SidebarItem::clients);
        QTest::newRow("Open projects") << 2 << int(SidebarItem::projects);
        QTest::newRow("Open tasks") << 3 << int(SidebarItem::tasks);
        QTest::newRow("Owed to you") << 4 << int(SidebarItem::finance);
    }
    void tilesSelectSections() {
        QFETCH(int, tile);
        QFETCH(int, section);
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        NavModel& nav = studio.nav;
        TileButton* button = view.tiles()[tile];
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        // A click on the tile's value, not only its edge.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->tile()->valueLabel()->geometry().center());
        QCOMPARE(nav.selection(), SidebarItem(section));
    }

    void seeAllOnlyBeyondEightTasks() {
        // Eight is the limit itself: the rows are full but nothing is left out, so there is no
        // link. The ninth task below brings it up.
        Studio eight(8);
        eight.show();
        QCOMPARE(eight.view.rows(Kind::tasks)->model()->rowCount(), 8);
        QVERIFY(!eight.view.seeAllLink()->isVisible());

        Studio nine(9);
        nine.show();
        QVERIFY(nine.view.seeAllLink()->isVisible());
        nine.view.seeAllLink()->click();
        QCOMPARE(nine.nav.selection(), SidebarItem::tasks);
    }

    // A task row opens the editor on its task; cancelling changes nothing, saving shows at once.
    void aTaskRowOpensTheEditor() {
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        CardRowList* tasks = view.rows(Kind::tasks);
        QCOMPARE(tasks->viewport()->cursor().shape(), Qt::PointingHandCursor);
        // A copy and not a reference, so it keeps the old tasks for the comparison after
        // cancelling.
        const Database before = studio.store.db();
        clickRow(tasks, 1);
        QVERIFY(view.taskEditor());
        QCOMPARE(view.taskEditor()->task().id, studio.tasks[1].id);
        view.taskEditor()->cancelButton()->click();
        // Waits for the editor to go, which need not have happened when click() returns. The next
        // row is clicked only after that.
        TRY_VERIFY(!view.taskEditor());
        QVERIFY(studio.store.db().tasks == before.tasks);

        clickRow(tasks, 0);
        QVERIFY(view.taskEditor());
        view.taskEditor()->titleField()->setText(QStringLiteral("Call the printer"));
        QComboBox* status = view.taskEditor()->statusPicker();
        status->setCurrentIndex(status->findText(QStringLiteral("Done")));
        // setCurrentIndex does not emit activated, which Qt sends only when a user picks an entry,
        // so the test emits it to stand in for that choice.
        Q_EMIT status->activated(status->currentIndex());
        view.taskEditor()->save();
        TRY_VERIFY(!view.taskEditor());
        // One of nine tasks is done, so eight remain: they fit the list, the link goes away, and
        // "Task 2" moves up to the first row.
        QCOMPARE(view.tiles()[3]->tile()->value(), QStringLiteral("8"));
        QCOMPARE(tasks->model()->rowCount(), 8);
        QVERIFY(!view.seeAllLink()->isVisible());
        QCOMPARE(tasks->model()->index(0, 0).data(TaskListModel::TitleRole).toString(),
                 QStringLiteral("Task 2"));
    }

    // The row's done mark ticks the task done where it is, without opening the editor.
    void theDoneMarkTicksTheTask() {
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        CardRowList* tasks = view.rows(Kind::tasks);
        const QModelIndex first = tasks->model()->index(0, 0);
        // The delegate's own rectangle for the mark is used, so the click lands on it wherever the
        // row's layout puts it.
        const QPoint mark = tasks->action(first, TaskRowDelegate::doneMark).rect.center();
        QTest::mouseClick(tasks->viewport(), Qt::LeftButton, {}, mark);
        QVERIFY(!view.taskEditor());
        // Read from the store, to show that the tick was saved and not just drawn.
        QCOMPARE(studio.store.db().tasks.byId(studio.tasks[0].id)->status, TaskStatus::done);
        QCOMPARE(view.tiles()[3]->tile()->value(), QStringLiteral("8"));
    }

    // Rows open their record's page; a milestone's row opens its project.
    void rowsOpenPages_data() {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page"); // 0 the site, 1 the late invoice, 2 the logo project
        // Both deadline rows belong to the Website project, one through its milestone and one
        // through its own due date, so they lead to the same page.
        QTest::newRow("milestone deadline") << int(Kind::deadlines) << 0 << 0;
        QTest::newRow("project deadline") << int(Kind::deadlines) << 1 << 0;
        QTest::newRow("overdue invoice") << int(Kind::overdue) << 0 << 1;
        QTest::newRow("waiting project") << int(Kind::waiting) << 0 << 0;
        QTest::newRow("project in progress") << int(Kind::projects) << 1 << 2;
    }
    void rowsOpenPages() {
        QFETCH(int, card);
        QFETCH(int, row);
        QFETCH(int, page);
        Studio studio;
        studio.show(1250);
        DashboardView& view = studio.view;
        NavModel& nav = studio.nav;
        CardRowList* list = view.rows(Kind(card));
        QCOMPARE(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
        clickRow(list, row);
        // The order must match the page numbers in the data table: 0 the site, 1 the late invoice,
        // 2 the logo project.
        const QList<Route> pages{Route::project(studio.site.id), Route::invoice(studio.late.id),
                                 Route::project(studio.logo.id)};
        // Compares the whole path, so a click that opened a second page on top would fail too.
        QCOMPARE(nav.path(), QList<Route>{pages[page]});
    }

    // The waiting hint shows exactly while no open project has an open client requirement.
    void theWaitingHint() {
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        QVERIFY(!view.hint(Kind::waiting)->isVisible());
        // Only the owner changes and the requirements stay open, so the card empties because they
        // no longer wait on the client. Both change in a single update, which lets one undo bring
        // them back.
        studio.store.update([&](Database& db) {
            for (Requirement& requirement : db.projects.editById(studio.site.id)->requirements)
                requirement.owner = RequirementOwner::team;
        });
        QVERIFY(view.hint(Kind::waiting)->isVisible());
        QVERIFY(!view.rows(Kind::waiting)->isVisible());
        studio.store.undo();
        QVERIFY(!view.hint(Kind::waiting)->isVisible());
        QCOMPARE(view.rows(Kind::waiting)->model()->rowCount(), 1);
    }

    // The first-steps card sits under the greeting, above the tiles; hidden, it takes no room.
    void theFirstStepsSlot() {
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        // Lets the first layout settle; a position read too early would make the later comparisons
        // meaningless.
        QTest::qWait(0);
        const int tilesWithout = view.tileRow()->y();
        auto* card = new Card(QStringLiteral("First steps"));
        view.setFirstStepsCard(card);
        TRY_VERIFY(view.tileRow()->y() > tilesWithout);
        QVERIFY(card->isVisible());
        QVERIFY(card->y() > view.greetingLabel()->geometry().bottom());
        QVERIFY(card->geometry().bottom() < view.tileRow()->y());
        card->hide();
        // Back at exactly the old position, so no spacing is left behind where the card was. The
        // layout catches up through events, hence the waiting form of the check.
        TRY_COMPARE(view.tileRow()->y(), tilesWithout);
        // Kept across redrawing.
        studio.store.update([](Database& db) { db.tasks.removeLast(); });
        QCOMPARE(view.firstStepsCard(), card);
    }

    // Hidden, the screen does nothing on a change; shown again it catches up, also with the clock.
    void drawnAfreshWhenShown() {
        Studio studio;
        studio.show();
        DashboardView& view = studio.view;
        view.hide();
        studio.store.update([](Database& db) { db.tasks.removeLast(); });
        // The store holds eight tasks by now; the old 9 shows that the hidden view has not
        // redrawn.
        QCOMPARE(view.tiles()[3]->tile()->value(), QStringLiteral("9"));
        Clock::setNow(localTime(2025, 6, 15, 18, 30));
        view.show();
        // Checked straight after show() with no waiting, so the view has to catch up while it is
        // being shown.
        QCOMPARE(view.tiles()[3]->tile()->value(), QStringLiteral("8"));
        QCOMPARE(view.greetingLabel()->text(), QStringLiteral("Good evening, Ann"));
        QVERIFY(view.greetingLabel()->font().pointSizeF() > view.font().pointSizeF() * 1.5);
    }
};

} // namespace DashboardViewTestFile

using DashboardViewTestFile::DashboardViewTest;
// The macro is given the bare class name, which the using line brings out of the namespace. The
// moc output is included after it because a class with Q_OBJECT defined in a source file needs its
// generated code in that same file, below the class.
TAMREL_TEST(DashboardViewTest)
#include "DashboardViewTest.moc"
