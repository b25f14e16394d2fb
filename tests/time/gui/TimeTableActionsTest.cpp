/*
 * Works the time table as a user does, by mouse, context menu, edit sheet and the button for
 * logging time, then checks the stored entries. The fixture puts one free and one invoiced entry
 * in a Store and shows a TimeView on it. A click goes through the table to TimeTableActions, which
 * opens a sheet for free time or an alert for locked time; changes come back through the store and
 * alter the rows. The clock is fixed before each test, so the seeded dates stay in the range
 * shown.
 */
#include "AlertScript.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "time/gui/AddTimeButton.h"
#include "time/gui/TimeEntriesModel.h"
#include "time/gui/TimeEntriesProxy.h"
#include "time/gui/TimeEntrySheet.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeView.h"
#include "ui/gui/ProjectPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace TimeTableActionsTestFile {

// Entry 1 (1.3333 h, free) and entry 2 (locked by INV-0042), both this week on project Site.
Database workspace() {
    Database db;
    Project site = Project::create(QStringLiteral("Site"));
    site.id = testId(100);
    // Four decimals are more than the hours field shows (1.33), which lets a test notice if an
    // untouched field overwrites the stored value.
    TimeEntry free =
        TimeEntry::create(1.3333, QStringLiteral("Free"), true, localTime(2026, 3, 11, 9).toUTC());
    free.id = testId(1);
    TimeEntry locked =
        TimeEntry::create(2, QStringLiteral("Billed"), true, localTime(2026, 3, 10, 9).toUTC());
    locked.id = testId(2);
    // Setting an invoice id is what locks the entry. It must match the invoice below, whose number
    // the alert quotes.
    locked.invoiceId = testId(200);
    site.timeEntries = {free, locked};
    Project internal = Project::create(QStringLiteral("Internal"));
    internal.id = testId(101);
    // Gives the test of the log button a project whose new time should start as not billable.
    internal.budgetType = BudgetType::nonBillable;
    db.projects = {site, internal};
    Invoice invoice = Invoice::create();
    invoice.id = testId(200);
    invoice.number = QStringLiteral("INV-0042");
    db.invoices = {invoice};
    return db;
}

// Finds the row by entry id, since the order shown is not the order stored. The rectangle is in
// viewport coordinates, so clicks must be sent to the table's viewport. An id that isn't shown
// gives an empty rectangle.
QRect cell(const TimeView& view, const QUuid& id, int column) {
    for (int r = 0; r < view.proxy()->rowCount(); ++r)
        if (view.proxy()->index(r, 0).data(TimeEntriesModel::IdRole).toUuid() == id)
            return view.table()->visualRect(view.proxy()->index(r, column));
    return {};
}

// Member order matters. The store is built from the directory's options, and the view holds on to
// the store and the navigation model, so it is declared last and destroyed first.
struct Fixture {
    FreshDataDir dir;
    Store store{dir.options()};
    NavModel nav;
    std::unique_ptr<TimeView> view;
    Fixture() {
        store.update([&](Database& next) { next = workspace(); });
        // Drops the seeding from the undo history, so that canUndo() later speaks only of what the
        // test did.
        store.clearUndoHistory();
        view = std::make_unique<TimeView>(store, nav);
        view->resize(1100, 700);
        view->show();
        VERIFY_EXPOSED(view.get());
    }
    // Counts in stored order within project Site: 0 is the free entry and 1 the locked one, until
    // a deletion moves the rest up.
    const TimeEntry& stored(int i) const { return store.db().projects.at(0).timeEntries.at(i); }
};

class TimeTableActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(localTime(2026, 3, 12, 15)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void lockedTimeOffersToOpenItsInvoice_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Open Invoice") << QStringLiteral("Open Invoice") << true;
        QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
    }
    void lockedTimeOffersToOpenItsInvoice() {
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        Fixture f;
        // The answers are used in order: the row's own answer for the double-click, then Cancel
        // for the pencil.
        AlertScript script({answer, QStringLiteral("Cancel")});
        // A double-click on the locked row, then the pencil of the same row: the alert each time.
        const QRect row = cell(*f.view, testId(2), TimeEntriesModel::note);
        // Qt's item views accept a double-click only on the index that was pressed last, so a
        // single click goes first.
        QTest::mouseClick(f.view->table()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(f.view->table()->viewport(), Qt::LeftButton, {}, row.center());
        TRY_COMPARE(script.seen().size(), 1);
        QCOMPARE(script.seen()[0].text, QStringLiteral("This time is on INV-0042"));
        QCOMPARE(script.seen()[0].info,
                 QStringLiteral(
                     "To change it, take its line off the invoice first. If the invoice has already been "
                     "sent, void it instead. The time can then be edited and invoiced again."));
        QCOMPARE(script.seen()[0].buttons, QStringList({"Open Invoice", "Cancel"}));
        // Open Invoice adds exactly one route, to the invoice that locks the entry; Cancel leaves
        // the path empty. Neither answer opens the edit sheet.
        QCOMPARE(f.nav.path(), opened ? QList<Route>{Route::invoice(testId(200))} : QList<Route>{});
        QVERIFY(!f.view->actions()->sheet());

        QTest::mouseClick(f.view->table()->viewport(), Qt::LeftButton, {},
                          cell(*f.view, testId(2), TimeEntriesModel::edit).center());
        TRY_VERIFY(script.finished());
        QCOMPARE(script.seen()[1].text, QStringLiteral("This time is on INV-0042"));
        QCOMPARE(f.stored(1).hours, 2.0);
    }

    // With several rows the menu has no Edit item. Toggle and Delete are enabled as soon as one
    // selected row is free, and then must pass over the locked ones.
    void menuActsOnFreeTimeOnly_data() {
        QTest::addColumn<QList<QUuid>>("rows");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one locked row")
            << QList<QUuid>{testId(2)} << QStringList({"Edit\u2026", "Toggle billable", "Delete"}) << false;
        QTest::newRow("one free row")
            << QList<QUuid>{testId(1)} << QStringList({"Edit\u2026", "Toggle billable", "Delete"}) << true;
        QTest::newRow("locked and free")
            << QList<QUuid>{testId(1), testId(2)} << QStringList({"Toggle billable", "Delete"}) << true;
    }
    void menuActsOnFreeTimeOnly() {
        QFETCH(QList<QUuid>, rows);
        QFETCH(QStringList, items);
        QFETCH(bool, enabled);
        Fixture f;
        const QSet<QUuid> ids(rows.cbegin(), rows.cend());
        // The test owns the menu. It is declared after the fixture, so it is deleted before the
        // view that is its parent and the view can't delete it a second time.
        std::unique_ptr<QMenu> menu(f.view->actions()->menu(ids, f.view.get()));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, items);
        if (items.size() == 3)
            QVERIFY(menu->actions()[0]->isEnabled()); // "Edit…" leads to the alert for locked time
        // Counts from the end because Edit may be absent: with three items Toggle is at 1 and
        // Delete at 2, with two they are at 0 and 1.
        QAction* toggle = menu->actions()[items.size() - 2];
        QAction* remove = menu->actions()[items.size() - 1];
        QCOMPARE(toggle->isEnabled(), enabled);
        QCOMPARE(remove->isEnabled(), enabled);
        if (!enabled)
            return;
        toggle->trigger();
        QVERIFY(!f.stored(0).billable);
        QVERIFY(f.stored(1).billable); // locked time keeps its flag
        remove->trigger();
        QCOMPARE(f.store.db().projects.at(0).timeEntries.size(), 1);
        // The free entry is gone, so the locked one has moved from index 1 to 0.
        QCOMPARE(f.stored(0).id, testId(2));
        QCOMPARE(f.view->proxy()->rowCount(), 1);
        // A single undo brings the deleted entry back.
        f.store.undo();
        QCOMPARE(f.store.db().projects.at(0).timeEntries.size(), 2);
    }

    // A press and release on a row's pencil opens that row's entry; when the rows move between the
    // two (time logged meanwhile), the release over another row's pencil opens nothing.
    void thePencilOpensTheRowPressed_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("logged"); // time logged today between press and release
        QTest::addColumn<QString>("hours");
        QTest::newRow("first") << 0 << false << "1.33";
        QTest::newRow("last") << 2 << false << "0.50";
        // The newest time is on top. Before the press the rows are 11, 10 and 9 March; time logged
        // on the 12th pushes each down by one. A release at row 0 then meets the new entry, and
        // one at row 2 meets the locked entry instead of the half hour.
        QTest::newRow("first, rows moved") << 0 << true << QString();
        QTest::newRow("last, rows moved") << 2 << true << QString();
    }
    void thePencilOpensTheRowPressed() {
        QFETCH(int, row);
        QFETCH(bool, logged);
        QFETCH(QString, hours);
        Fixture f;
        const auto log = [&](double h, const QDateTime& day) {
            f.store.update([&](Database& db) {
                db.projects[0].timeEntries.append(
                    TimeEntry::create(h, QStringLiteral("More"), true, day.toUTC()));
            });
        };
        log(0.5, localTime(2026, 3, 9, 9));
        QCOMPARE(f.view->proxy()->rowCount(), 3);
        QWidget* viewport = f.view->table()->viewport();
        // The point is worked out once, before the press, and used again for the release. Finding
        // the cell anew would follow the moved row and miss the case being tested.
        const QPoint at =
            f.view->table()->visualRect(f.view->proxy()->index(row, TimeEntriesModel::edit)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        if (logged)
            log(3, localTime(2026, 3, 12, 9));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        TimeEntrySheet* sheet = f.view->actions()->sheet();
        QCOMPARE(bool(sheet), !hours.isEmpty());
        if (sheet)
            QCOMPARE(sheet->hoursField()->text(), hours);
    }

    void pencilOpensTheEditSheet() {
        Fixture f;
        QTest::mouseClick(f.view->table()->viewport(), Qt::LeftButton, {},
                          cell(*f.view, testId(1), TimeEntriesModel::edit).center());
        TimeEntrySheet* sheet = f.view->actions()->sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Edit time"));
        QCOMPARE(sheet->hoursField()->text(), QStringLiteral("1.33"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Save"));
        QVERIFY(sheet->deleteButton());
        sheet->cancelButton()->click();
        // The sheet may go away only after events have been processed, so this waits instead of
        // checking at once.
        TRY_VERIFY(!f.view->actions()->sheet());
        QCOMPARE(f.stored(0).hours, 1.3333);
        // Cancel must not even write an unchanged entry, since that would leave an undo step.
        QVERIFY(!f.store.canUndo());

        // Saving without touching the hours keeps the full stored value; the note is written.
        f.view->actions()->edit(testId(1));
        // Each edit opens its own sheet, so the pointer is fetched again rather than reused after
        // the sheet has closed.
        sheet = f.view->actions()->sheet();
        QTest::keyClicks(sheet->noteField(), QStringLiteral("!"));
        sheet->confirmButton()->click();
        // Writing back the 1.33 on display would lose about 12 seconds of the 1.3333 hours.
        QCOMPARE(f.stored(0).hours, 1.3333);
        QCOMPARE(f.stored(0).note, QStringLiteral("Free!"));

        f.view->actions()->edit(testId(1));
        sheet = f.view->actions()->sheet();
        sheet->hoursField()->clear();
        // "inf" can be read as a double, yet it is no length of time, so the sheet has to refuse
        // it.
        QTest::keyClicks(sheet->hoursField(), QStringLiteral("inf"));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        sheet->hoursField()->clear();
        QTest::keyClicks(sheet->hoursField(), QStringLiteral("1:15"));
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        QCOMPARE(f.stored(0).hours, 1.25);

        f.view->actions()->edit(testId(1));
        f.view->actions()->sheet()->deleteButton()->click();
        QCOMPARE(f.store.db().projects.at(0).timeEntries.size(), 1);
    }

    void logTimeButtonOpensANewSheet() {
        Fixture f;
        AddTimeButton* add = f.view->addButton();
        QCOMPARE(add->toolTip(), QStringLiteral("Log time"));
        add->click();
        TimeEntrySheet* sheet = add->sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Log time"));
        QCOMPARE(sheet->hoursField()->text(), QStringLiteral("1"));
        // The workspace has no tasks, which leaves None as the single choice.
        QCOMPARE(sheet->taskPicker()->count(), 1);
        QCOMPARE(sheet->taskPicker()->itemText(0), QStringLiteral("None"));
        // No project is chosen yet. The same default of one hour can be saved further down, once
        // the sheet has a project.
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QVERIFY(!sheet->deleteButton());
        QVERIFY(sheet->billableBox()->isChecked());
        sheet->reject();
        TRY_VERIFY(!add->sheet());

        // The project chosen in the timer bar presets the sheet: a non-billable one starts
        // unbilled, and logging adds a row.
        ProjectPicker* timerProject = f.view->projectPicker();
        for (int i = 0; i < timerProject->options().size(); ++i)
            if (timerProject->options()[i].id == testId(101))
                Q_EMIT timerProject->activated(i);
        // Also catches a loop that found no matching option, which would otherwise pass unnoticed.
        QCOMPARE(timerProject->selection(), std::optional(testId(101)));
        add->click();
        sheet = add->sheet();
        QCOMPARE(sheet->projectPicker()->selection(), std::optional(testId(101)));
        QVERIFY(!sheet->billableBox()->isChecked());
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        QCOMPARE(f.store.db().projects.at(1).timeEntries.size(), 1);
        QCOMPARE(f.store.db().projects.at(1).timeEntries.first().hours, 1.0);
        // The two seeded entries plus the new one, which the table shows without being reloaded by
        // the test.
        QCOMPARE(f.view->proxy()->rowCount(), 3);
    }
};

TAMREL_TEST(TimeTableActionsTest)

} // namespace TimeTableActionsTestFile
#include "TimeTableActionsTest.moc"
