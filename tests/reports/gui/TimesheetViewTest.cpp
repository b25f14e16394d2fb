/*
 * Checks the timesheet screen: its grid of hours by project and day or week, its title, footer,
 * stepping buttons, empty state and export. Each test fills a store with two projects, builds a
 * TimesheetView on it and compares the grid's rows as text. Signal spies on the grid's model tell
 * a plain data change from a rebuild, which only a different span should cause. The clock is held
 * on Wednesday 16 April 2025, so the view opens on the week of Monday 14 April unless environment
 * variables say otherwise.
 */
#include "ModelTexts.h"
#include "ScriptedSavePanel.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "reports/gui/TimesheetGridModel.h"
#include "reports/gui/TimesheetView.h"
#include "store/core/Store.h"
#include "time/gui/AddTimeButton.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace TimesheetViewTestFile {

// Wednesday 16 April 2025, in London: the week of Monday 14 April.
const QDateTime now = localTime(2025, 4, 16, 10);

// "Site" of Acme with time on Monday and Wednesday, "Admin" with no client and an entry of no
// hours on Friday.
struct Studio {
    FreshDataDir dir;
    Store store{dir.options()};
    Client acme = Client::create(QStringLiteral("Acme"));
    Project site = Project::create(QStringLiteral("Site"), acme.id);
    Project admin = Project::create(QStringLiteral("Admin"));

    Studio() {
        // 1.25 hours show as 1h 15m and a third of an hour as 0h 20m, together 1h 35m. The CSV has
        // them as 1.25, 0.33 and 1.58.
        site.timeEntries = {TimeEntry::create(1.25, {}, true, localTime(2025, 4, 14, 9)),
                            TimeEntry::create(1.0 / 3, {}, true, localTime(2025, 4, 16, 9))};
        // An entry of no hours still gives its project a row in that week: the days are dashes and
        // the total is 0h 00m.
        admin.timeEntries = {TimeEntry::create(0, {}, false, localTime(2025, 4, 18, 9))};
        store.update([&](Database& db) {
            db.clients = {acme};
            // Neither project is given a number here; Site shows up as P-0001 and Admin as P-0002.
            // The grid still lists Admin first, so its order follows neither the numbers nor this
            // list.
            db.projects = {site, admin};
        });
    }
};

// The grid's texts, the project cell as "name/client".
QStringList gridTexts(const QTableView* grid) {
    // The client isn't part of the project cell's text but comes through a role of its own, so
    // it's added for column 0. The total row has no client and reads "Total/".
    return modelTexts(grid->model(), [](const QModelIndex& index) {
        const QString text = index.data().toString();
        return index.column() > 0 ? text
                                  : text + u'/' + index.data(TimesheetGridModel::ClientRole).toString();
    });
}

class TimesheetViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void init() { Clock::setNow(now); }
    // Clock and theme are shared by the whole program, so both are put back for the next test or
    // row.
    void cleanup() {
        Clock::setNow(std::nullopt);
        Shots::applyTheme(false);
    }

    void aWeekWithTime_data() { Shots::themeRows(); }
    void aWeekWithTime() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        Studio studio;
        TimesheetView view(studio.store);
        QCOMPARE(view.titleLabel()->text(), QStringLiteral("Week of 14 April 2025"));
        QCOMPARE(gridTexts(view.grid()),
                 (QStringList{"Project|Mon 14|Tue 15|Wed 16|Thu 17|Fri 18|Sat 19|Sun 20|Total",
                              "P-0002 Admin/No client|–|–|–|–|–|–|–|0h 00m",
                              "P-0001 Site/Acme|1h 15m|–|0h 20m|–|–|–|–|1h 35m",
                              "Total/|1h 15m|–|0h 20m|–|–|–|–|1h 35m"}));
        // Row 1 is Site, below Admin, and column 2 is Tuesday, a day without hours: its dash is
        // drawn in the placeholder colour.
        const QModelIndex empty = view.grid()->model()->index(1, 2);
        QCOMPARE(empty.data(Qt::ForegroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::PlaceholderText));
        // Monday has hours, so the model names no colour and the view uses its normal one.
        QVERIFY(!view.grid()->model()->index(1, 1).data(Qt::ForegroundRole).isValid());
        QCOMPARE(view.grid()->horizontalHeader()->sectionSize(1), 64);
        // Column 8 is the total, after the project column and seven days.
        QCOMPARE(view.grid()->horizontalHeader()->sectionSize(8), 72);
        QCOMPARE(view.footer()->text(), QStringLiteral("Total for the week: 1h 35m"));
        QCOMPARE(view.previousButton()->toolTip(), QStringLiteral("Previous week"));
        QCOMPARE(view.nextButton()->toolTip(), QStringLiteral("Next week"));
        QCOMPARE(view.spanPicker()->currentIndex(), 0);
        QVERIFY(view.addButton()->isRound());
        QCOMPARE(view.addButton()->toolTip(), QStringLiteral("Log time"));
        QVERIFY(view.exportButton()->isEnabled());
        Shots::showAndLook(&view, QSize(1000, 600), QStringLiteral("timesheet-week") + theme, dark,
                           QStringLiteral("Timesheets"));
    }

    // The sheet is worked out again only for a change of what it shows: an invoice's note leaves
    // it alone, unless a client that is gone is named by that invoice.
    void followsWhatItShows() {
        Studio studio;
        Invoice invoice = Invoice::create();
        // The invoice names the client by id and also carries a name of its own, "Acme Ltd". It
        // differs from the client's "Acme", so the grid's text shows which of the two was used.
        invoice.clientId = studio.acme.id;
        SentDetails details;
        details.clientId = studio.acme.id;
        // The client details are optional, so they have to be created before the name can be set.
        details.client.emplace();
        details.client->name = QStringLiteral("Acme Ltd");
        invoice.sentDetails = details;
        studio.store.update([&](Database& db) { db.invoices = {invoice}; });
        TimesheetView view(studio.store);
        view.show();
        // Set up after the view is built, so filling the grid the first time isn't counted.
        QSignalSpy changed(view.grid()->model(), &QAbstractItemModel::dataChanged);
        studio.store.update([](Database& db) { db.invoices[0].notes = QStringLiteral("Note"); });
        QCOMPARE(changed.count(), 0);

        // With the client gone, the name falls back to the one kept in the invoice's sent details.
        studio.store.update([](Database& db) { db.clients.clear(); });
        QCOMPARE(gridTexts(view.grid()).at(2),
                 QStringLiteral("P-0001 Site/Acme Ltd|1h 15m|–|0h 20m|–|–|–|–|1h 35m"));
        // Now the invoice does matter: it was the last source of a name, so removing it leaves "No
        // client".
        studio.store.update([](Database& db) { db.invoices.clear(); });
        QCOMPARE(gridTexts(view.grid()).at(2),
                 QStringLiteral("P-0001 Site/No client|1h 15m|–|0h 20m|–|–|–|–|1h 35m"));
    }

    // Stepping away loses the segment's highlight; choosing it comes back to the current period.
    void steppingAndSpans() {
        Studio studio;
        TimesheetView view(studio.store);
        QTest::mouseClick(view.previousButton(), Qt::LeftButton);
        QCOMPARE(view.titleLabel()->text(), QStringLiteral("Week of 7 April 2025"));
        // -1 means that no segment is highlighted, because the week shown is no longer the current
        // one.
        QCOMPARE(view.spanPicker()->currentIndex(), -1);
        // The span is a week already, so this click changes only which week is shown.
        QTest::mouseClick(view.spanPicker()->segments().at(0), Qt::LeftButton);
        QCOMPARE(view.titleLabel()->text(), QStringLiteral("Week of 14 April 2025"));
        QCOMPARE(view.spanPicker()->currentIndex(), 0);

        QSignalSpy reset(view.grid()->model(), &QAbstractItemModel::modelReset);
        QTest::mouseClick(view.spanPicker()->segments().at(1), Qt::LeftButton);
        // A week has seven day columns and April has five week columns, so the grid has to be
        // rebuilt, but just once.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(view.titleLabel()->text(), QStringLiteral("April 2025"));
        // Weeks are cut off at the month's ends: 1 April 2025 is a Tuesday, so the first column is
        // 1–6 and the last 28–30.
        QCOMPARE(gridTexts(view.grid())[0],
                 QStringLiteral("Project|1–6 Apr|7–13 Apr|14–20 Apr|21–27 Apr|28–30 Apr|Total"));
        QCOMPARE(view.grid()->horizontalHeader()->sectionSize(1), 96);
        QCOMPARE(view.previousButton()->toolTip(), QStringLiteral("Previous month"));
        QCOMPARE(view.footer()->text(), QStringLiteral("Total for the month: 1h 35m"));

        // Time logged elsewhere shows at once, without rebuilding the grid's columns.
        view.show();
        QSignalSpy changed(view.grid()->model(), &QAbstractItemModel::dataChanged);
        studio.store.update([&](Database& db) {
            // Project 1 is Admin, and the 29th falls in the last column, 28–30 Apr.
            db.projects[1].timeEntries.append(TimeEntry::create(2, {}, false, localTime(2025, 4, 29)));
        });
        // The spy has been counting since before the change to months, so one is still that
        // rebuild alone.
        QCOMPARE(reset.count(), 1);
        QVERIFY(changed.count() > 0);
        QCOMPARE(gridTexts(view.grid())[1], QStringLiteral("P-0002 Admin/No client|–|–|–|–|2h 00m|2h 00m"));
    }

    void anEmptyWeek() {
        Studio studio;
        TimesheetView view(studio.store);
        // Moves on to the week of 21 April, where neither project has an entry, not even one of no
        // hours.
        view.step(1);
        // A stacked widget is the parent of its pages, so the stack is reached through the empty
        // state.
        auto* body = qobject_cast<QStackedWidget*>(view.emptyState()->parentWidget());
        QVERIFY(body);
        QCOMPARE(body->currentWidget(), static_cast<QWidget*>(view.emptyState()));
        // The grid must not be inside the page shown, or an empty grid would appear along with the
        // message.
        QVERIFY(!body->currentWidget()->isAncestorOf(view.grid()));
        QCOMPARE(view.emptyState()->title(), QStringLiteral("No time logged this week"));
        QCOMPARE(view.emptyState()->description(),
                 QStringLiteral("Choose another week, or log time with the + button."));
        QCOMPARE(view.footer()->text(), QStringLiteral("Total for the week: 0h 00m"));
        QVERIFY(!view.exportButton()->isEnabled());
    }

    void weekExported() {
        Studio studio;
        TimesheetView view(studio.store);
        // Owned by the view once it's handed over below; the pointer stays only for setting the
        // answer and reading the record.
        auto* panel = new ScriptedSavePanel;
        panel->answer = studio.dir.file(QStringLiteral("week.csv"));
        view.setSavePanel(std::unique_ptr<SavePanel>(panel));
        QTest::mouseClick(view.exportButton(), Qt::LeftButton);
        QCOMPARE(panel->suggested, QStringList{"Timesheet-2025-04-14.csv"});
        QCOMPARE(panel->revealed, QStringList{*panel->answer});
        // Unlike the grid, the file puts the client in a column of its own, writes 0.00 in place
        // of a dash and has no total row.
        QCOMPARE(readFile(*panel->answer),
                 QByteArray("Project,Client,Mon 14 Apr,Tue 15 Apr,Wed 16 Apr,Thu 17 Apr,Fri 18 Apr,Sat 19 "
                            "Apr,Sun 20 Apr,Total\r\n"
                            "P-0002 Admin,No client,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n"
                            "P-0001 Site,Acme,1.25,0.00,0.33,0.00,0.00,0.00,0.00,1.58\r\n"));
    }

    void startsFromTheEnvironment() {
        // A failing QCOMPARE returns from the test at once, so a guard clears the variables on
        // every way out.
        auto restore = qScopeGuard([] {
            qunsetenv("TIMESHEET_SPAN");
            qunsetenv("TIMESHEET_WEEK");
        });
        Studio studio;
        qputenv("TIMESHEET_SPAN", "month");
        qputenv("TIMESHEET_WEEK", "2026-03-04");
        // The view picks up the variables while it's being built. It's a temporary, gone at the
        // end of this statement, so the next view starts afresh.
        QCOMPARE(TimesheetView(studio.store).titleLabel()->text(), QStringLiteral("March 2026"));
        // The value is compared by case: "Month" isn't "month", so the view falls back to a week.
        qputenv("TIMESHEET_SPAN", "Month");
        TimesheetView week(studio.store);
        // 4 March 2026 is a Wednesday, so its week begins on Monday the 2nd.
        QCOMPARE(week.titleLabel()->text(), QStringLiteral("Week of 2 March 2026"));
        // That week isn't the one the clock is in, so no segment is highlighted from the start.
        QCOMPARE(week.spanPicker()->currentIndex(), -1);
    }
};

TAMREL_TEST(TimesheetViewTest)

} // namespace TimesheetViewTestFile
#include "TimesheetViewTest.moc"
