/*
 * Drives a TimeView over its own Store and checks that the table, the three figure tiles, the
 * range buttons and the timer controls agree with the stored data. Several tests start from one
 * small workspace and a clock pinned to 12 March 2026, so the expected texts can be worked out by
 * hand. Changes go in through Store::update or through clicks and key presses, and are read back
 * from the proxy, the tiles or the store. Environment variables have to be set before the view is
 * built.
 */
#include "BillingRounding.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "time/gui/TimeEntriesModel.h"
#include "time/gui/TimeEntriesProxy.h"
#include "time/gui/TimeView.h"
#include "time/gui/TimerBar.h"
#include "time/gui/TimerTaskMenu.h"
#include "ui/core/DayWatch.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/StatTile.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace TimeViewTestFile {

// Thursday 12 March 2026 at 15:00; the week (Monday first in en_GB) began on the 9th.
QDateTime now() {
    // The dates in workspace() are chosen against this moment: 10 and 11 March fall in the current
    // week, 2 March only in the current month, 20 February in neither. Moving it changes the
    // expected rows and figures.
    return localTime(2026, 3, 12, 15);
}

// The number n gives both the note text and the id, so entry 2 carries "Note 2" and testId(2).
// Dates come in as local time and are stored as UTC, while the expected rows name the local day.
TimeEntry entry(int n, const QDateTime& date, double hours, bool billable = true) {
    TimeEntry e = TimeEntry::create(hours, QStringLiteral("Note %1").arg(n), billable, date.toUTC());
    e.id = testId(n);
    return e;
}

// Site (Acme, £50/h): this week 2 h billable and 1 h invoiced; last month 3 h. Admin (no client,
// non-billable): this month 1.5 h. Task "Logo" of Site, open; task "Old" of Site, done.
Database workspace() {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    Client acme = Client::create(QStringLiteral("Acme"));
    Project site = Project::create(QStringLiteral("Site"), acme.id);
    site.id = testId(100);
    site.hourlyRate = 50;
    // The invoiceId sets this hour apart: it stays in the billable hours but drops out of the
    // unbilled money.
    TimeEntry invoiced = entry(2, localTime(2026, 3, 10, 9), 1);
    invoiced.invoiceId = testId(200);
    // Order matters: tests edit timeEntries[0] as the 11 March entry and drop the February one
    // with removeLast().
    site.timeEntries = {entry(1, localTime(2026, 3, 11, 9), 2), invoiced,
                        entry(3, localTime(2026, 2, 20, 9), 3)};
    Project admin = Project::create(QStringLiteral("Admin"));
    admin.id = testId(101);
    admin.budgetType = BudgetType::nonBillable;
    TimeEntry untitled = entry(4, localTime(2026, 3, 2, 9), 1.5, false);
    // With neither a note nor a task, this entry must show an empty Note cell.
    untitled.note.clear();
    admin.timeEntries = {untitled};
    db.clients = {acme};
    // Site has to stay first, since tests change it as projects[0].
    db.projects = {site, admin};
    TaskItem done = TaskItem::create(QStringLiteral("Old"), site.id);
    done.status = TaskStatus::done;
    TaskItem logo = TaskItem::create(QStringLiteral("Logo"), site.id);
    logo.id = testId(50);
    // The done task comes first, so a search for the first open task has to step over it to reach
    // Logo.
    db.tasks = {done, logo};
    Invoice invoice = Invoice::create();
    invoice.id = testId(200);
    invoice.number = QStringLiteral("INV-0042");
    db.invoices = {invoice};
    return db;
}

// Reads through the proxy, so r counts rows as the table sorts them. The loop stops before the
// edit column, which leaves six texts from Date to Billing.
QStringList row(const TimeView& view, int r) {
    QStringList texts;
    for (int c = 0; c < TimeEntriesModel::edit; ++c)
        texts << view.proxy()->index(r, c).data().toString();
    return texts;
}

QStringList figures(const TimeView& view) {
    return {view.totalTile()->value(), view.billableTile()->value(), view.unbilledTile()->value()};
}

// The Time screen shown on its own store, holding workspace() unless given another.
struct TimeScreen {
    // Members are built in the order they are declared: the folder, the store, then seeded, which
    // fills the store, and only then the view. The view is also destroyed before the nav and the
    // store it refers to.
    explicit TimeScreen(const Database& db = workspace()) : seeded(seed(store, db)) { view.show(); }
    // Returns a bool only so that it can run as the initialiser of a member.
    static bool seed(Store& store, const Database& db) {
        store.update([&](Database& next) { next = db; });
        return true;
    }
    FreshDataDir dir;
    Store store{dir.options()};
    // Must stay between store and view. Declared below the view, it would fill the store only
    // after the view had been built on an empty one.
    bool seeded;
    NavModel nav;
    TimeView view{store, nav};
};

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so every run starts from the same pinned time.
class TimeViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(now()); }
    // Runs after a failed test too, so a variable set by one test cannot change the range or the
    // timer in the next.
    void cleanup() {
        Clock::setNow(std::nullopt);
        qunsetenv("TIME_RANGE");
        qunsetenv("TIMER_TEST");
    }

    void emptyWorkspaceShowsZeroFiguresAndNoRows() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        TimeView view(store, nav);
        view.show();
        QCOMPARE(view.totalTile()->title(), QStringLiteral("Total"));
        // No entries gives zeros rather than blanks. The currency is read from the store because
        // this test does not set one.
        QCOMPARE(figures(view),
                 QStringList({"0h 00m", "0h 00m", Fmt::money(0, store.db().settings.currencyCode)}));
        QCOMPARE(view.proxy()->rowCount(), 0);
        QVERIFY(view.startControls()->isVisible());
        // The start controls are on show, but the button stays disabled until a project is picked.
        QVERIFY(!view.startButton()->isEnabled());
        QVERIFY(!view.taskMenu()->isVisible());
        QVERIFY(!view.timerBar()->isVisible());
        QCOMPARE(view.noteField()->placeholderText(), QStringLiteral("What are you working on?"));
        QStringList titles;
        for (int c = 0; c < TimeEntriesModel::columnCount_; ++c)
            titles << view.proxy()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Date", "Project", "Client", "Note", "Hours", "Billing", ""}));
    }

    void rangesListTheirRowsAndFigures_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("shown");
        // The same row heads all three ranges, since a wider range only adds older entries.
        const QStringList newest{"11 Mar 2026", "Site", "Acme", "Note 1", "2h 00m", "Unbilled"};
        // 2 + 1 = 3 h, all billable. The unbilled money ignores the range: (2 + 3) h at £50 is
        // £250 in all three rows, February's hours included.
        QTest::newRow("This week") << 0 << newest << 2 << QStringList({"3h 00m", "3h 00m", "£250.00"});
        // Admin's 1.5 h lifts the total to 4.5 h and leaves billable at 3 h.
        QTest::newRow("This month") << 1 << newest << 3 << QStringList({"4h 30m", "3h 00m", "£250.00"});
        // February's 3 h lifts both: 4.5 + 3 = 7.5 and 3 + 3 = 6.
        QTest::newRow("All time") << 2 << newest << 4 << QStringList({"7h 30m", "6h 00m", "£250.00"});
    }
    void rangesListTheirRowsAndFigures() {
        QFETCH(int, segment);
        QFETCH(QStringList, firstRow);
        QFETCH(int, count);
        QFETCH(QStringList, shown);
        TimeScreen screen;
        TimeView& view = screen.view;
        QStringList labels;
        for (QAbstractButton* button : view.rangeSegments())
            labels << button->text();
        QCOMPARE(labels, QStringList({"This week", "This month", "All time"}));
        view.rangeSegments()[segment]->click();
        QVERIFY(view.rangeSegments()[segment]->isChecked());
        QCOMPARE(view.proxy()->rowCount(), count);
        QCOMPARE(row(view, 0), firstRow);
        QCOMPARE(row(view, 1), QStringList({"10 Mar 2026", "Site", "Acme", "Note 2", "1h 00m", "Invoiced"}));
        QCOMPARE(figures(view), shown);
        // Only the two wider ranges reach back to 2 March; in the week there is no row 2 to read.
        if (count > 2)
            QCOMPARE(row(view, 2),
                     QStringList({"2 Mar 2026", "Admin", "No client", "", "1h 30m", "Non-billable"}));
    }

    // "Unbilled value" is what invoicing the time charges, line by line as billing rounds it.
    void unbilledValueIsWhatInvoicingCharges_data() {
        // The columns set up here must match the names and types fetched below: hours, tasks and
        // charged.
        BillingRounding::columns();
        BillingRounding::rows();
    }
    void unbilledValueIsWhatInvoicingCharges() {
        QFETCH(QList<double>, hours);
        QFETCH(QList<int>, tasks);
        QFETCH(QString, charged);
        Database db;
        const QUuid projectId = BillingRounding::put(db, hours, tasks);
        TimeScreen screen(db);
        QCOMPARE(screen.view.unbilledTile()->value(), charged);
        // The invoice is made from the store the screen is watching. Its subtotal must equal what
        // the tile showed beforehand, and once the time is billed the tile has to fall to zero.
        const auto invoice = InvoiceMakers::invoiceFromUnbilledTime(screen.store, projectId, true);
        QVERIFY(invoice);
        QCOMPARE(Fmt::money(invoice->subtotal(), "GBP"), charged);
        QTRY_COMPARE(screen.view.unbilledTile()->value(), QStringLiteral("£0.00"));
    }

    // When a new week begins, "This week" starts again without waiting for an edit.
    void aNewWeekStartsWithoutAnEdit() {
        // Sunday, half an hour before the week ends: the entries of the 10th and 11th still count.
        Clock::setNow(localTime(2026, 3, 15, 23, 30));
        TimeScreen screen;
        TimeView& view = screen.view;
        QCOMPARE(view.proxy()->rowCount(), 2);
        Clock::setNow(localTime(2026, 3, 16, 0, 30));
        // Pinning the clock lets no real midnight pass, so the check is called by hand. Monday the
        // 16th opens a week without entries.
        view.findChild<DayWatch*>()->check();
        QCOMPARE(view.proxy()->rowCount(), 0);
        QCOMPARE(view.totalTile()->value(), QStringLiteral("0h 00m"));
    }

    void tableFollowsTheWorkspace() {
        TimeScreen screen;
        Store& store = screen.store;
        TimeView& view = screen.view;
        QCOMPARE(view.proxy()->rowCount(), 2);
        store.update([](Database& db) {
            // Being the newest, this entry takes row 0 and pushes the others down; 3 h + 0.25 h
            // makes 3h 15m.
            db.projects[0].timeEntries.append(entry(9, localTime(2026, 3, 12, 10), 0.25));
            db.projects[0].name = QStringLiteral("Website");
        });
        QCOMPARE(view.proxy()->rowCount(), 3);
        QCOMPARE(row(view, 0)[1], QStringLiteral("Website"));
        QCOMPARE(row(view, 0)[0], QStringLiteral("12 Mar 2026"));
        QCOMPARE(view.totalTile()->value(), QStringLiteral("3h 15m"));
        // The 11 March entry, now in row 1, goes from 2 h to 5 h: 5 + 1 + 0.25 = 6h 15m.
        store.update([](Database& db) { db.projects[0].timeEntries[0].hours = 5; });
        QCOMPARE(view.totalTile()->value(), QStringLiteral("6h 15m"));
        QCOMPARE(row(view, 1)[4], QStringLiteral("5h 00m"));
    }

    // An entry without a note shows its task's title and follows a rename; an entry removed
    // elsewhere goes as a row of its own, so the picked row stays picked.
    void rowsFollowTasksAndRemovals() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& next) {
            next = workspace();
            next.projects[0].timeEntries[0].note.clear();
            next.projects[0].timeEntries[0].taskId = testId(50);
        });
        NavModel nav;
        TimeView view(store, nav);
        view.show();
        QCOMPARE(row(view, 0)[TimeEntriesModel::note], QStringLiteral("Logo"));
        store.update([](Database& db) { db.tasks.editById(testId(50))->title = QStringLiteral("Brand"); });
        QCOMPARE(row(view, 0)[TimeEntriesModel::note], QStringLiteral("Brand"));

        auto* table = view.findChild<QTableView*>();
        QVERIFY(table);
        table->setCurrentIndex(view.proxy()->index(1, 0));
        store.update([](Database& db) { db.projects[0].timeEntries.removeLast(); }); // last month's
        // A model reset would have cleared the table's current index, so this also shows that the
        // rows were not simply reloaded.
        QCOMPARE(table->currentIndex().row(), 1);
        QCOMPARE(row(view, 1)[TimeEntriesModel::note], QStringLiteral("Note 2"));
    }

    // The model holds the range's rows alone: another range is told as rows coming and going,
    // so the picked row stays picked.
    void anotherRangeKeepsThePickedRow() {
        TimeScreen screen;
        TimeView& view = screen.view;
        QCOMPARE(view.entries()->rowCount(), 2);
        auto* table = view.findChild<QTableView*>();
        table->setCurrentIndex(view.proxy()->index(1, 0));
        // Set up before the first switch, so a reset in either direction is counted.
        QSignalSpy resets(view.entries(), &QAbstractItemModel::modelReset);
        view.rangeSegments()[2]->click();
        QCOMPARE(view.entries()->rowCount(), 4);
        QCOMPARE(view.proxy()->rowCount(), 4);
        QCOMPARE(row(view, 3)[TimeEntriesModel::date], QStringLiteral("20 Feb 2026"));
        // The two added entries are older and sort below, so the picked one keeps its row number.
        QCOMPARE(table->currentIndex().row(), 1);
        view.rangeSegments()[0]->click();
        QCOMPARE(view.entries()->rowCount(), 2);
        QCOMPARE(table->currentIndex().row(), 1);
        QCOMPARE(row(view, 1)[TimeEntriesModel::note], QStringLiteral("Note 2"));
        QCOMPARE(resets.count(), 0);
    }

    void initialRangeFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("checked");
        QTest::newRow("month") << QByteArray("month") << 1;
        // The capital letter makes it no match, and the first segment, "This week", stays checked.
        QTest::newRow("Month") << QByteArray("Month") << 0;
        QTest::newRow("all") << QByteArray("all") << 0;
    }
    void initialRangeFromTheEnvironment() {
        QFETCH(QByteArray, value);
        QFETCH(int, checked);
        // Has to come before the view is built, as the segment is checked straight after
        // construction.
        qputenv("TIME_RANGE", value);
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        TimeView view(store, nav);
        QVERIFY(view.rangeSegments()[checked]->isChecked());
    }

    void timerBarLinksATaskAndStarts() {
        TimeScreen screen;
        Store& store = screen.store;
        TimeView& view = screen.view;
        ProjectPicker* picker = view.projectPicker();
        int site = -1;
        for (int i = 0; i < picker->options().size(); ++i)
            if (picker->options()[i].id == testId(100))
                site = i;
        // Fails when Site is missing (-1) and also when it is the very first option: another
        // choice must stand before it.
        QVERIFY(site > 0);
        Q_EMIT picker->activated(site);
        QVERIFY(view.startButton()->isEnabled());
        QVERIFY(view.taskMenu()->isVisible());
        // The menu is not opened in this test, so its items are built by a direct call.
        view.taskMenu()->rebuild();
        const QList<QAction*> items = view.taskMenu()->menu()->actions();
        QCOMPARE(items.size(), 1); // the done task is not offered
        QCOMPARE(items.first()->text(), QStringLiteral("Logo"));
        items.first()->trigger();
        QCOMPARE(view.noteField()->text(), QStringLiteral("Logo"));
        QVERIFY(view.linkRow()->isVisible());
        QCOMPARE(view.linkRow()->toolTip(), QStringLiteral("Time will be logged against \u201CLogo\u201D"));

        // One typed letter is enough to break the link, as the note no longer equals the task's
        // title.
        QTest::keyClicks(view.noteField(), QStringLiteral("s"));
        QVERIFY(!view.linkRow()->isVisible());
        QCOMPARE(view.noteField()->text(), QStringLiteral("Logos"));
        QTest::keyClick(view.noteField(), Qt::Key_Backspace);
        QVERIFY(!view.linkRow()->isVisible()); // typing the title back does not link

        // Uses the action fetched earlier, so the edits in between must not have rebuilt the menu.
        // Without this second link the timer would start with no task id.
        items.first()->trigger();
        view.startButton()->click();
        QVERIFY(store.db().timer);
        QCOMPARE(store.db().timer->taskId, std::optional(testId(50)));
        QCOMPARE(store.db().timer->note, QStringLiteral("Logo"));
        QVERIFY(!view.startControls()->isVisible());
        QVERIFY(view.timerBar()->isVisible());
        QCOMPARE(view.timerBar()->projectText(), QStringLiteral("Site"));

        view.timerBar()->stopButton()->click(); // under eight hours: logged at once
        QVERIFY(!store.db().timer);
        QVERIFY(view.startControls()->isVisible());
        // The note is emptied for the next piece of work, while the project stays picked.
        QCOMPARE(view.noteField()->text(), QString());
        QCOMPARE(picker->selection(), std::optional(testId(100)));
    }

    void timerTestHookLinksTheFirstOpenTask() {
        // Set before the screen is built, at which point the store is already filled. Site is then
        // picked without a click, and Logo is linked because "Old" is done.
        qputenv("TIMER_TEST", "");
        TimeScreen screen;
        TimeView& view = screen.view;
        QCOMPARE(view.projectPicker()->selection(), std::optional(testId(100)));
        TRY_VERIFY(view.linkRow()->isVisible());
        QCOMPARE(view.noteField()->text(), QStringLiteral("Logo"));
    }
};

TAMREL_TEST(TimeViewTest)

} // namespace TimeViewTestFile
#include "TimeViewTest.moc"
