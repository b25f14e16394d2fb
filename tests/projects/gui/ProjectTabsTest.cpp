/*
 * Works the editors and views behind a project's tabs (payments, milestones, requirements, files,
 * tasks and time) over a real store, and checks what they show against what the store holds. Each
 * test fills a store of its own, opens one view on a project's id, acts on it through buttons,
 * mouse events or the view's own methods, and reads the result back from store.db(). The project
 * built in a test is a copy that goes stale after the first change; it serves for its ids. The
 * store is declared before the view, so it outlives it. Editors and alerts may open or close
 * through the event loop, which is why some checks wait with TRY_VERIFY.
 */
#include "AlertScript.h"
#include "BillingRounding.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/gui/InvoiceTimeSheet.h"
#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "model/core/StoredFile.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectFilesModel.h"
#include "projects/core/ProjectTaskRows.h"
#include "projects/core/ProjectTimeModel.h"
#include "projects/gui/EditableRows.h"
#include "projects/gui/MilestonesEditor.h"
#include "projects/gui/PaymentScheduleEditor.h"
#include "projects/gui/ProjectFilesView.h"
#include "projects/gui/ProjectTasksTab.h"
#include "projects/gui/ProjectTimeView.h"
#include "projects/gui/RequirementsEditor.h"
#include "store/core/Store.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/gui/TaskContextMenu.h"
#include "tasks/gui/TaskEditor.h"
#include "tasks/gui/TaskRowDelegate.h"
#include "time/gui/TimeTableActions.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Pill.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace ProjectTabsTestFile {

// Serves both as the program's clock and as the base of the fixtures' dates, so now.addDays(-3) is
// three days ago for the code under test too.
const QDateTime now(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// A project file whose stored copy exists, `bytes` long.
ProjectFile storedFile(const Store& store, const QUuid& projectId, const QString& name, qint64 bytes,
                       const QDateTime& added) {
    // The stored name is a new id, written as a folder name would be, then a dash and the shown
    // name. Two files both called "brief.pdf" thus get separate copies on disk.
    ProjectFile file =
        ProjectFile::create(name, StoredFile::ownerFolderName(QUuid::createUuid()) + "-" + name, bytes);
    file.addedAt = added;
    // Opening a file for writing doesn't create its folder, so the folder comes first. mkpath also
    // succeeds when the folder is already there, as for a project's second file.
    QDir().mkpath(store.filesFolder() + "/" + StoredFile::ownerFolderName(projectId));
    QFile out(*StoredFile::path(store.filesFolder(), projectId, file.storedName));
    out.open(QIODevice::WriteOnly);
    // Sets the length without writing content: 12000 gives a file of 12000 bytes, but a "pdf" made
    // here is no readable document. Tests can rely on its name, size and presence only.
    out.resize(bytes);
    return file;
}

class ProjectTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // On a freedesktop system the home Trash lies under this folder. It is made once, ahead of
        // the test that moves a file to the Trash.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    void init() { Clock::setNow(now); }
    // Runs after failed tests as well, so the next test class doesn't inherit the fixed time.
    void cleanup() { Clock::setNow(std::nullopt); }

    // Takes a two-payment schedule through invoicing and then through a split, so each part starts
    // from the state the one before it left.
    void paymentIsInvoicedOnce() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.budget = 1000;
        // The deposit falls due now and reads "To invoice"; the final payment, 60 days off, still
        // reads "Scheduled". Together they make 1000, the whole budget.
        site.payments = {ScheduledPayment::create("Deposit", 300, now),
                         ScheduledPayment::create("Final", 700, now.addDays(60))};
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        PaymentScheduleEditor editor(store, nav, site.id);
        QWidget* deposit = editor.rows()->row(site.payments[0].id);
        QCOMPARE(deposit->findChild<Pill*>("status")->text(), QStringLiteral("To invoice"));
        QCOMPARE(editor.rows()->row(site.payments[1].id)->findChild<Pill*>("status")->text(),
                 QStringLiteral("Scheduled"));
        editor.createInvoice(site.payments[0].id);
        QCOMPARE(store.db().invoices.size(), 1);
        // Creating the invoice also navigates to it.
        QCOMPARE(nav.path().last(), Route::invoice(store.db().invoices[0].id));
        // Looked up again by id, as the store has changed and the row found earlier need not be
        // the one now shown.
        deposit = editor.rows()->row(site.payments[0].id);
        // This editor is never shown on screen, so isVisible() would be false for all its parts.
        // isHidden() tells whether this one was hidden itself.
        QVERIFY(deposit->findChild<QWidget*>("open")->isHidden()); // no "Create invoice" any more
        QCOMPARE(deposit->findChild<AppLink*>("invoice")->text(), store.db().invoices[0].number);
        // The second request for the same payment must change nothing: it already has its invoice.
        editor.createInvoice(site.payments[0].id);
        QCOMPARE(store.db().invoices.size(), 1);
        // 300 + 700 equals the budget, so there is no mismatch to report.
        QVERIFY(editor.footer()->isHidden());

        // A split keeps the invoiced payment after asking; the new ones make the schedule overshoot.
        {
            // The script presses the named button when the alert comes up and keeps what the alert
            // said. It has to exist before split() runs, and its own scope ends it before the next
            // script, with another answer, takes over.
            AlertScript script({QStringLiteral("Cancel")});
            editor.split("50/50");
            QCOMPARE(script.seen().first().text, QStringLiteral("Replace the schedule?"));
            QCOMPARE(script.seen().first().info, QStringLiteral("Payments already invoiced are kept."));
        }
        // Cancelling leaves the schedule as it was.
        QCOMPARE(store.db().projects[0].payments.size(), 2);
        {
            AlertScript script({QStringLiteral("Replace")});
            editor.split("50/50");
        }
        const QList<ScheduledPayment> payments = store.db().projects[0].payments;
        // The invoiced deposit stays, the final payment, not yet invoiced, goes, and the split
        // adds two: 1 + 2 = 3.
        QCOMPARE(payments.size(), 3);
        QCOMPARE(payments[0].id, site.payments[0].id);
        QVERIFY(!editor.footer()->isHidden());
        // The split divides the full budget, not what the deposit leaves of it: 300 + 500 + 500 =
        // 1300 against 1000.
        QCOMPARE(editor.footer()->text(), QString::fromUtf8("Scheduled £1,300.00 of £1,000.00 budget."));
    }

    // The click removes the row that holds the clicked button, so the button must live until its
    // own click has been dealt with.
    void removingARowFromItsOwnButton() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.payments = {ScheduledPayment::create("A", 10, now.addDays(5)),
                         ScheduledPayment::create("B", 20, now.addDays(9))};
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        PaymentScheduleEditor editor(store, nav, site.id);
        editor.resize(900, 500);
        // The simulated mouse needs a shown and laid-out window, unlike the tests that call the
        // editor's methods directly.
        editor.show();
        VERIFY_EXPOSED(&editor);
        QTest::qWait(50); // the rows' layout settles
        QToolButton* remove = nullptr;
        // The tooltip tells this button from any other tool button in the row.
        for (QToolButton* button : editor.rows()->row(site.payments[0].id)->findChildren<QToolButton*>())
            if (button->toolTip() == QStringLiteral("Remove payment"))
                remove = button;
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(store.db().projects[0].payments.size(), 1);
        QCOMPARE(editor.rows()->ids(), QList<QUuid>{site.payments[1].id});
        // Lets queued work, such as deferred deletion of the removed row, run while the editor and
        // the store still exist, so a failure there falls within this test.
        QTest::qWait(10);
    }

    // The tick box of a milestone or requirement, first or last, ticks that record alone, and the
    // milestone's remove button takes its own row away, the mouse pressed and released on each.
    void rowControlsActOnTheirOwnRecord_data() {
        QTest::addColumn<bool>("milestones");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("remove");
        // With three records, rows 0 and 2 are the two ends, where a control tied to the wrong
        // record would show. Requirements have rows for ticking only.
        QTest::newRow("milestone, first") << true << 0 << false;
        QTest::newRow("milestone, last") << true << 2 << false;
        QTest::newRow("milestone removed, first") << true << 0 << true;
        QTest::newRow("milestone removed, last") << true << 2 << true;
        QTest::newRow("requirement, first") << false << 0 << false;
        QTest::newRow("requirement, last") << false << 2 << false;
    }
    void rowControlsActOnTheirOwnRecord() {
        QFETCH(bool, milestones);
        QFETCH(int, row);
        QFETCH(bool, remove);
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // Both lists get the same titles, so one expected list serves either editor. All the
        // requirements belong to the client and so land in a single group of rows, with positions
        // that match the stored order.
        for (const char* title : {"a", "b", "c"}) {
            site.milestones.append(Milestone{QUuid::createUuid(), title, now, false});
            site.requirements.append(
                Requirement{QUuid::createUuid(), title, RequirementOwner::client, false, std::nullopt});
        }
        store.update([&](Database& db) { db.projects = {site}; });
        // The two editors are different classes, so each branch takes the rows from the concrete
        // type before handing the widget over. The rows are part of the editor and must not be
        // used once it is gone.
        std::unique_ptr<QWidget> editor;
        EditableRows* rows = nullptr;
        if (milestones) {
            auto* made = new MilestonesEditor(store, site.id);
            rows = made->rows();
            editor.reset(made);
        } else {
            auto* made = new RequirementsEditor(store, site.id);
            rows = made->rows(RequirementOwner::client);
            editor.reset(made);
        }
        editor->resize(900, 500);
        editor->show();
        VERIFY_EXPOSED(editor.get());
        // Taken before the click: after a removal the same position would mean another record,
        // while the id still names this one.
        const QUuid id = rows->ids().at(row);
        QWidget* control = nullptr;
        if (remove) {
            for (QToolButton* button : rows->row(id)->findChildren<QToolButton*>())
                if (button->toolTip() == QStringLiteral("Remove milestone"))
                    control = button;
        } else {
            // A row's tick box is found by its type alone.
            control = rows->row(id)->findChild<QCheckBox*>();
        }
        // Also guards the mouse events, which need a control that is there and on screen.
        QVERIFY(control && control->isVisible());
        // Press and release go out separately, since a button acts on the release. Were the row
        // replaced or moved in between, the click would be lost or land on a neighbour.
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());

        // A reference to the live record, taken after the click, so it shows the outcome.
        const Project& stored = store.db().projects[0];
        // A ticked record gets a plus. Ticking row 2 must give a, b, c+; removing row 0 must give
        // b, c.
        QStringList done;
        if (milestones) {
            for (const Milestone& m : stored.milestones)
                done << m.title + (m.done ? "+" : "");
        } else {
            for (const Requirement& r : stored.requirements)
                done << r.text + (r.done ? "+" : "");
        }
        QStringList expected{"a", "b", "c"};
        if (remove)
            expected.removeAt(row);
        else
            expected[row] += "+";
        QCOMPARE(done, expected);
        QCOMPARE(rows->ids().size(), expected.size());
        // The box is looked up afresh by id, so this holds whether or not the row was rebuilt.
        if (!remove)
            QVERIFY(rows->row(id)->findChild<QCheckBox*>()->isChecked());
        // The store has to settle before the folder is read back. The whole project is then
        // compared, so a change that reached the screen and the memory but not the disk fails
        // here.
        settle(store);
        QVERIFY(storedWorkspace(dir).projects[0] == stored);
    }

    // A real drag runs an event loop of its own until the button is let go, so the test builds the
    // enter and drop events by hand and sends them to the rows.
    void droppingAMilestoneMovesIt() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        for (const char* title : {"a", "b", "c"})
            site.milestones.append(Milestone{QUuid::createUuid(), title, now, false});
        store.update([&](Database& db) { db.projects = {site}; });
        MilestonesEditor editor(store, site.id);
        editor.resize(800, 400);
        editor.show();
        VERIFY_EXPOSED(&editor);
        QTest::qWait(50);
        QMimeData data;
        // The payload is the milestone's id as plain text without braces, under the program's own
        // type. Format and type must match what the rows accept, or the enter event below is
        // refused.
        data.setData("application/x-tamrel-milestone",
                     site.milestones[0].id.toString(QUuid::WithoutBraces).toLatin1());
        // The bottom edge of the last row stands for "after the last one". geometry() is relative
        // to the row's parent, not to the row itself.
        const QWidget* last = editor.rows()->row(site.milestones[2].id);
        const QPoint at(10, last->geometry().bottom());
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.rows(), &enter); // makes the rows the drop's target
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.rows(), &drop);
        QString order;
        for (const Milestone& m : store.db().projects[0].milestones)
            order += m.title;
        // "a" leaves the front and lands behind "c", so abc becomes bca.
        QCOMPARE(order, QStringLiteral("bca"));
    }

    // A newly created project has no budget, so there is nothing for the presets to take shares
    // of: they are disabled, and a hint shows instead.
    void noBudgetNoSplit() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = Project::create("Site");
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        PaymentScheduleEditor editor(store, nav, site.id);
        for (QPushButton* button : editor.presetButtons())
            QVERIFY(!button->isEnabled());
        QVERIFY(!editor.hint()->isHidden());
    }

    void filesNewestFirstWithTotals() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // storedFile() writes the copy on disk before the record that names it enters the store.
        site.files = {storedFile(store, site.id, "older.pdf", 12000, now.addDays(-1))};
        store.update([&](Database& db) { db.projects = {site}; });
        ProjectFilesView view(store, site.id);
        // 12000 bytes read as 12 KB, again in thousands.
        QCOMPARE(view.summary()->text(), QString::fromUtf8("1 file · 12 KB"));
        const ProjectFile newer = storedFile(store, site.id, "newer.png", 3000, now);
        // The view is already open, so this change and the next must reach it through the store.
        // The prepend puts the newer file at index 0; the swap then puts it last, so its place in
        // the top row can come only from sorting by date.
        store.update([&](Database& db) { db.projects[0].files.prepend(newer); });
        store.update([&](Database& db) {
            // Stored order older first; shown newest first.
            db.projects[0].files = {db.projects[0].files[1], db.projects[0].files[0]};
        });
        QCOMPARE(view.model()->index(0).data(ProjectFilesModel::NameRole).toString(),
                 QStringLiteral("newer.png"));
        QVERIFY(view.summary()->text().startsWith(QStringLiteral("2 files")));
        // Only the start is compared; the rest of the text is the date.
        QVERIFY(view.model()
                    ->index(1)
                    .data(ProjectFilesModel::DetailRole)
                    .toString()
                    .startsWith("12 KB \u00B7 added "));

        // Removing asks, trashes the copy, and undo brings back no record of a file that is gone.
        store.checkpoint();
        {
            AlertScript script({QStringLiteral("Remove")});
            // The question is answered by the script while this call runs, so the file is gone
            // once the block ends.
            view.removeFile(newer.id);
            QCOMPARE(script.seen().first().text, QStringLiteral("Remove newer.png?"));
            QCOMPARE(script.seen().first().info, QStringLiteral("It will be moved to the Trash."));
        }
        QCOMPARE(view.summary()->text(), QString::fromUtf8("1 file · 12 KB"));
        // Looks at the disk as well: dropping the record alone would leave the copy behind.
        QVERIFY(!QFile::exists(*StoredFile::path(store.filesFolder(), site.id, newer.storedName)));
        // Closes the removal off from what follows, so the undo is tried on a finished step.
        store.checkpoint();
        store.undo();
        QCOMPARE(store.db().projects[0].files.size(), 1);
        QCOMPARE(view.model()->rowCount(), 1);
    }

    // Under a desktop without an icon theme every file row still shows an icon: the program's own.
    void fileRowsShowAnIconWithoutAnIconTheme() {
        // Qt keeps these four settings for the whole process, so all of them are saved before the
        // first is changed.
        const QString theme = QIcon::themeName();
        const QStringList paths = QIcon::themeSearchPaths();
        const QString fallback = QIcon::fallbackThemeName();
        const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
        // A failed check returns from the function at once, and the guard restores the settings on
        // that path too. Declared ahead of the store and the view, it runs after both are
        // destroyed.
        const auto restore = qScopeGuard([&] {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setFallbackSearchPaths(fallbackPaths);
            QIcon::setFallbackThemeName(fallback);
            QIcon::setThemeName(theme);
        });
        // The search paths are emptied and both theme names lead nowhere, so no lookup can be met
        // by an icon theme installed on the machine.
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
        QIcon::setThemeName(QStringLiteral("no-such-theme"));

        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // The last name has no extension, so its icon can't be chosen by one.
        site.files = {storedFile(store, site.id, "brief.pdf", 1200, now),
                      storedFile(store, site.id, "notes.txt", 10, now),
                      storedFile(store, site.id, "photo.heic", 3000, now),
                      storedFile(store, site.id, "no extension", 1, now)};
        store.update([&](Database& db) { db.projects = {site}; });
        ProjectFilesView view(store, site.id);
        view.resize(700, 400);
        view.show();
        VERIFY_EXPOSED(&view);
        const QImage shot = view.list()->viewport()->grab().toImage();
        // The reference colour is read halfway across and near the top edge, away from the icons
        // at the left.
        const QColor background = shot.pixelColor(view.list()->viewport()->width() / 2, 1);
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            // The row's place comes from the list itself, in the coordinates of the viewport that
            // was grabbed.
            const QRect rect = view.list()->visualRect(view.model()->index(row));
            int drawn = 0;
            // Counts the pixels whose lightness is more than 40 away from the background; each
            // comparison adds 0 or 1. QRect::bottom() is the last line inside the rectangle, hence
            // <= here, while the 28 columns end with <.
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x < rect.left() + 28; ++x) // the icon, before the name
                    drawn +=
                        qAbs(Shots::lightness(shot.pixelColor(x, y)) - Shots::lightness(background)) > 40;
            // More than 20 such pixels count as an icon, so a few stray ones don't pass. The
            // file's name is printed on failure.
            QVERIFY2(drawn > 20,
                     qPrintable(view.model()->index(row).data(ProjectFilesModel::NameRole).toString()));
        }
    }

    // Unbilled time reads orange in the Billing column, the brighter orange on a dark window;
    // other entries keep the table's text colour.
    void unbilledTimeIsOrange_data() { Shots::themeRows(); }
    void unbilledTimeIsOrange() {
        QFETCH(bool, dark);
        // The theme applies to the whole application, so the palette in force is kept and put back
        // at the end.
        const QPalette before = QApplication::palette();
        Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // The table shows the newest entry first, so "Open" is row 0 and "Free", a day older, is
        // row 1.
        site.timeEntries = {TimeEntry::create(1.5, "Open", true, now),
                            TimeEntry::create(0.5, "Free", false, now.addDays(-1))};
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectTimeView view(store, nav, site.id);
        const auto colour = [&](int row) {
            return view.model()->index(row, ProjectTimeModel::billing).data(Qt::ForegroundRole);
        };
        // Checks the exact shade: the second is for the light theme.
        QCOMPARE(colour(0).value<QColor>(), dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00));
        // An invalid value means the model has no colour of its own to give, which leaves the
        // choice to the table.
        QVERIFY(!colour(1).isValid());
        QApplication::setPalette(before);
    }

    void timeSumsAndLockedEntries() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.budgetType = BudgetType::hourly;
        site.hourlyRate = 60;
        // Dated 3, 1 and 2 days ago and stored in that order. Newest first, they show as Open,
        // Free, Billed, which is how the row numbers below are to be read.
        TimeEntry billed = TimeEntry::create(2, "Billed", true, now.addDays(-3));
        TimeEntry open = TimeEntry::create(1.5, "Open", true, now.addDays(-1));
        TimeEntry free = TimeEntry::create(0.5, "Free", false, now.addDays(-2));
        Invoice invoice;
        // The billed entry refers to the invoice by this id, so the id is set first. Both records
        // go into the store in one update, and the reference never points at nothing.
        invoice.id = QUuid::createUuid();
        invoice.number = "INV-0042";
        invoice.projectId = site.id;
        billed.invoiceId = invoice.id;
        site.timeEntries = {billed, open, free};
        store.update([&](Database& db) {
            db.projects = {site};
            db.invoices = {invoice};
        });
        NavModel nav;
        ProjectTimeView view(store, nav, site.id);
        // Logged is everything, 2 + 1.5 + 0.5 = 4 hours. Unbilled leaves out the entry on an
        // invoice and the non-billable one, so 1.5 remains.
        QCOMPARE(view.totals()->text(), QString::fromUtf8("Logged 4h 00m · unbilled 1h 30m"));
        const auto cell = [&](int row, int column) {
            return view.model()->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, ProjectTimeModel::note), QStringLiteral("Open"));
        QCOMPARE(cell(1, ProjectTimeModel::note), QStringLiteral("Free"));
        QCOMPARE(cell(2, ProjectTimeModel::billing), QStringLiteral("INV-0042"));
        QCOMPARE(cell(0, ProjectTimeModel::billing), QStringLiteral("Unbilled"));
        QCOMPARE(cell(1, ProjectTimeModel::billing), QStringLiteral("Non-billable"));
        // An entry that belongs to no task shows a dash.
        QCOMPARE(cell(0, ProjectTimeModel::task), QString::fromUtf8("—"));
        QVERIFY(!view.invoiceUnbilledButton()->isHidden());
        // An agreed price keeps the button: pressing it asks first.
        store.update([&](Database& db) { db.projects[0].budgetType = BudgetType::fixed; });
        QVERIFY(!view.invoiceUnbilledButton()->isHidden());
        // An entry on an invoice opens the locked-time alert, not its editor.
        AlertScript script({QStringLiteral("Cancel")});
        view.actions()->edit(billed.id);
        // The alert may come up only after edit() has returned, so the check waits for it. The
        // script therefore lives until the end of the test.
        TRY_VERIFY(!script.seen().isEmpty());
        QVERIFY(script.seen().first().text.contains(QStringLiteral("INV-0042")));
    }

    // The table keeps the page's side margins, as the Time screen's and the Expenses tab's lists do.
    void timeTabKeepsThePageMargins() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        site.timeEntries = {TimeEntry::create(1.5, "Open", true, now)};
        store.update([&](Database& db) { db.projects = {site}; });
        NavModel nav;
        ProjectTimeView view(store, nav, site.id);
        view.resize(900, 500);
        view.show();
        VERIFY_EXPOSED(&view);
        // The table may sit inside other widgets, so its corner is mapped to the view before the
        // two are compared.
        const QRect table(view.table()->mapTo(&view, QPoint()), view.table()->size());
        QCOMPARE(table.left(), 16);
        // QRect::right() is the last column inside, one less than left plus width. In a view 900
        // wide the table must end at column 883: 900 - 883 - 1 = 16.
        QCOMPARE(view.width() - table.right() - 1, 16);
    }

    void tasksTabGroupsByStatusInStoredOrder() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = Project::create("Site");
        const auto make = [&](const QString& title, TaskStatus status, std::optional<QUuid> project) {
            TaskItem task = TaskItem::create(title, project);
            task.status = status;
            return task;
        };
        // Both tasks are in review. "Late" is stored first, but "Soon" is due earlier and is
        // urgent, so sorting by date or by priority would swap them.
        TaskItem late = make("Late", TaskStatus::review, site.id);
        late.dueDate = now.addDays(9);
        TaskItem soon = make("Soon", TaskStatus::review, site.id);
        soon.dueDate = now.addDays(1);
        soon.priority = Priority::urgent;
        const TaskItem doing = make("Doing", TaskStatus::inProgress, site.id);
        store.update([&](Database& db) {
            // The projects are assigned first, as the next statement reads the second one's id.
            // The task of that project and the one without a project must both stay off this tab.
            db.projects = {site, Project::create("Other")};
            db.tasks = {late, make("Elsewhere", TaskStatus::todo, db.projects[1].id), soon, doing,
                        make("Loose", TaskStatus::todo, std::nullopt)};
        });
        ProjectTasksTab tab(store, site.id);
        tab.resize(700, 400);
        tab.show();
        VERIFY_EXPOSED(&tab);
        // Writes the visible rows as one line, with a group's header in brackets before its first
        // task, so one comparison covers grouping, order and titles.
        const auto listed = [&] {
            QStringList out;
            for (int row = 0; row < tab.rows()->rowCount(); ++row) {
                const QModelIndex index = tab.rows()->index(row, 0);
                if (index.data(TaskListProxy::GroupStartRole).toBool())
                    out << "[" + index.data(TaskListProxy::GroupHeaderRole).toString() + "]";
                out << index.data(TaskListModel::TitleRole).toString();
            }
            return out.join(' ');
        };
        // Stored order within a status, whatever the due dates and priorities.
        QCOMPARE(listed(), QStringLiteral("[In progress] Doing [Review] Late Soon"));
        QVERIFY(tab.list()->emptyState()->isHidden());
        // The done mark moves the task to Done; again, to To do (not back to In progress).
        const auto clickMark = [&](const QString& title) {
            for (int row = 0; row < tab.rows()->rowCount(); ++row) {
                const QModelIndex index = tab.rows()->index(row, 0);
                if (index.data(TaskListModel::TitleRole).toString() != title)
                    continue;
                // The mark is not a widget but an area of the row, so the list is asked where it
                // lies.
                const RowAction mark = tab.list()->action(index, TaskRowDelegate::doneMark);
                QVERIFY(!mark.isNull());
                // The pointer goes onto the mark before the click, as it would under a hand.
                QTest::mouseMove(tab.list()->viewport(), mark.rect.center());
                QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {}, mark.rect.center());
                return;
            }
            // QFAIL and QVERIFY return from the function they stand in, which here is the lambda.
            // The test is marked as failed, but its body runs on.
            QFAIL("no such row");
        };
        clickMark("Doing");
        QCOMPARE(listed(), QStringLiteral("[Review] Late Soon [Done] Doing"));
        QVERIFY(!tab.editor()); // the mark opens nothing
        clickMark("Doing");
        QCOMPARE(listed(), QStringLiteral("[To do] Doing [Review] Late Soon"));
        QVERIFY(!tab.editor());
        // A click on a row opens that task in the editor.
        const QModelIndex soonRow = tab.rows()->index(2, 0);
        // After the two clicks the rows are Doing, Late, Soon, so row 2 is the one wanted. Headers
        // take no row of their own.
        const QPoint onSoon = tab.list()->visualRect(soonRow).center();
        // Moves the real cursor too, so anything that asks for its position gets the same point as
        // the event carries.
        QCursor::setPos(tab.list()->viewport()->mapToGlobal(onSoon));
        QTest::mouseClick(tab.list()->viewport(), Qt::LeftButton, {}, onSoon);
        QVERIFY(tab.editor());
        QCOMPARE(tab.editor()->task().id, soon.id);
        tab.editor()->cancelButton()->click();
        TRY_VERIFY(!tab.editor());
        // The context menu's "Edit…" opens the same editor.
        QMenu* menu = tab.contextMenu(late);
        // The action is triggered directly, without the menu being opened, so no popup blocks the
        // test.
        menu->actions().first()->trigger();
        QVERIFY(tab.editor());
        QCOMPARE(tab.editor()->task().id, late.id);
        tab.editor()->cancelButton()->click();
        TRY_VERIFY(!tab.editor());
        // The menu is the test's to delete, and goes only after the editor it opened has closed.
        delete menu;
    }

    void tasksTabNewTask() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Project site = Project::create("Site");
        store.update([&](Database& db) { db.projects = {site}; });
        ProjectTasksTab tab(store, site.id);
        tab.resize(700, 400);
        tab.show();
        VERIFY_EXPOSED(&tab);
        QVERIFY(!tab.list()->emptyState()->isHidden());
        QCOMPARE(qobject_cast<EmptyHint*>(tab.list()->emptyState())->text(),
                 QStringLiteral("No tasks on this project yet."));
        // "New task" then Cancel adds nothing.
        tab.addButton()->click();
        // The editor starts on an unsaved task, and nothing is stored until Save.
        QVERIFY(tab.editor() && tab.editor()->isNew());
        tab.editor()->cancelButton()->click();
        TRY_VERIFY(!tab.editor());
        QVERIFY(store.db().tasks.isEmpty());
        // Saved, it belongs to the project and shows under To do.
        tab.addButton()->click();
        tab.editor()->titleField()->setText("Wireframes");
        // setText() does not send textEdited, which QLineEdit keeps for typing, so the signal is
        // sent by hand to make the editor see an edit.
        Q_EMIT tab.editor()->titleField()->textEdited("Wireframes");
        tab.editor()->saveButton()->click();
        QCOMPARE(store.db().tasks.size(), 1);
        // Nobody chose a project in the editor; the tab supplied its own.
        QCOMPARE(store.db().tasks[0].projectId, std::optional(site.id));
        QCOMPARE(tab.rows()->rowCount(), 1);
        QCOMPARE(tab.rows()->index(0, 0).data(TaskListProxy::GroupHeaderRole).toString(),
                 QStringLiteral("To do"));
        QVERIFY(tab.list()->emptyState()->isHidden());
    }

    void timeTabLogsEstimates() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // Makes a finished task with an estimate and no time logged, the kind the box offers to
        // log.
        const auto doneTask = [&](const QString& title, double estimate, int daysAgo) {
            TaskItem task = TaskItem::create(title, site.id);
            task.status = TaskStatus::done;
            task.estimateHours = estimate;
            task.completedAt = now.addDays(-daysAgo);
            return task;
        };
        const TaskItem logo = doneTask("Logo", 2, 3);
        const TaskItem copy = doneTask("Copy", 1.5, 1);
        store.update([&](Database& db) {
            db.projects = {site};
            // Stored with "Copy" first although "Logo" was finished earlier, so the order of the
            // buttons below can't come from the stored order.
            db.tasks = {copy, logo};
        });
        NavModel nav;
        ProjectTimeView view(store, nav, site.id);
        view.resize(900, 500);
        view.show();
        VERIFY_EXPOSED(&view);
        QVERIFY(view.estimatesBox()->isVisible());
        QVERIFY(Shots::findText(&view, "2 completed tasks have an estimate but no time logged"));
        // 2 + 1.5 = 3.5 hours.
        QCOMPARE(view.logAllButton()->text(), QStringLiteral("Log all estimates as time (3h 30m)"));
        // One task: its estimate is logged, dated when it was finished; the box says "has".
        const auto logButtons = view.estimatesBox()->findChildren<QPushButton*>("logAsTime");
        QCOMPARE(logButtons.size(), 2);
        logButtons.first()->click(); // earliest finished first: Logo
        QCOMPARE(store.db().projects[0].timeEntries.size(), 1);
        QCOMPARE(store.db().projects[0].timeEntries[0].taskId, std::optional(logo.id));
        QCOMPARE(store.db().projects[0].timeEntries[0].hours, 2.0);
        // The date is that of finishing, three days ago, not the clock's.
        QCOMPARE(store.db().projects[0].timeEntries[0].date, now.addDays(-3));
        TRY_VERIFY(Shots::findText(&view, "1 completed task has an estimate but no time logged"));
        // Only "Copy" is left, so this adds one entry, not two: the hours of "Logo" must not be
        // logged again.
        view.logAllButton()->click();
        QCOMPARE(store.db().projects[0].timeEntries.size(), 2);
        // The box sits in a container that is hidden as a whole once no estimate is left, so the
        // container is what gets checked.
        QVERIFY(view.estimatesBox()->parentWidget()->isHidden());
    }

    void timeTabAsksBeforeCharging_data() {
        QTest::addColumn<BudgetType>("type");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("asks");
        QTest::newRow("hourly with a rate") << BudgetType::hourly << 80.0 << false;
        // Of the four rows only the hourly project with a rate goes straight to an invoice. A rate
        // of zero asks, and so do a fixed price and a retainer, even though they have a rate of 80
        // stored.
        QTest::newRow("hourly without a rate") << BudgetType::hourly << 0.0 << true;
        QTest::newRow("fixed price") << BudgetType::fixed << 80.0 << true;
        QTest::newRow("retainer") << BudgetType::retainer << 80.0 << true;
    }
    void timeTabAsksBeforeCharging() {
        QFETCH(BudgetType, type);
        QFETCH(double, rate);
        QFETCH(bool, asks);
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create("ABC");
        Project site = Project::create("Site", client.id);
        site.budgetType = type;
        site.hourlyRate = rate;
        site.budget = 1000;
        TaskItem done = TaskItem::create("Logo", site.id);
        done.status = TaskStatus::done;
        done.completedAt = now.addDays(-1);
        // One entry belongs to the finished task and the other to none. The first button invoices
        // the completed task and leaves the call unbilled, so the second button still has an hour
        // to work on.
        TimeEntry onTask = TimeEntry::create(2, "Sketches", true, now.addDays(-1));
        onTask.taskId = done.id;
        site.timeEntries = {onTask, TimeEntry::create(1, "Call", true, now.addDays(-2))};
        store.update([&](Database& db) {
            db.clients = {client};
            db.projects = {site};
            db.tasks = {done};
        });
        NavModel nav;
        ProjectTimeView view(store, nav, site.id);
        QVERIFY(!view.invoiceCompletedButton()->isHidden());
        QVERIFY(!view.invoiceUnbilledButton()->isHidden());
        QCOMPARE(view.invoiceCompletedButton()->toolTip(),
                 QStringLiteral("Makes an invoice with a line per completed task, billable or not"));
        view.invoiceCompletedButton()->click();
        // Checks both ways: the question must come up when expected and stay away otherwise.
        QCOMPARE(view.question() != nullptr, asks);
        if (asks) {
            // Cancelled, nothing is invoiced.
            view.question()->cancelButton()->click();
            TRY_VERIFY(!view.question());
            QVERIFY(store.db().invoices.isEmpty());
            QVERIFY(nav.path().isEmpty());
            // Asked again after the cancel, so the question can be opened a second time. This
            // answer does make the invoice.
            view.invoiceCompletedButton()->click();
            view.question()->freeButton()->click();
        }
        QCOMPARE(store.db().invoices.size(), 1);
        // The path was empty before, so the new invoice is its single entry, and a cancelled
        // question added nothing.
        QCOMPARE(nav.path().size(), 1);
        QCOMPARE(nav.path().last().id, store.db().invoices[0].id);
        // The draft now takes further completed-task lines.
        QVERIFY(view.invoiceCompletedButton()->isHidden());
        // The rest of the unbilled time goes through the same question.
        view.invoiceUnbilledButton()->click();
        // The first answer is not remembered: the hour of the call asks again wherever the first
        // press did.
        if (asks) {
            QVERIFY(view.question());
            view.question()->freeButton()->click();
        }
        // No unbilled time is left, so the button goes; the wait allows for it going a little
        // later.
        TRY_VERIFY(view.invoiceUnbilledButton()->isHidden());
    }

    // "Invoice unbilled time" on a fixed price asks first; the extra charge it names is what the
    // invoice it makes charges.
    void extraChargeIsWhatTheInvoiceCharges_data() {
        // QTest needs the columns before the first row. They have to match the three values
        // fetched in the test: hours, tasks and charged.
        BillingRounding::columns();
        BillingRounding::rows();
    }
    void extraChargeIsWhatTheInvoiceCharges() {
        QFETCH(QList<double>, hours);
        QFETCH(QList<int>, tasks);
        QFETCH(QString, charged);
        FreshDataDir dir;
        Store store{dir.options()};
        QUuid projectId;
        store.update([&](Database& db) {
            // The id is carried out of the update through the captured variable; the view below
            // needs it.
            projectId = BillingRounding::put(db, hours, tasks, BudgetType::fixed, 2000);
            db.settings.taxName = QStringLiteral("VAT");
            // With 20% tax the total and the subtotal differ: 100 would come to 120. The
            // comparison at the end uses the subtotal, so the charge named in the question is the
            // one before tax.
            db.settings.defaultVAT = 20;
        });
        NavModel nav;
        ProjectTimeView view(store, nav, projectId);
        view.invoiceUnbilledButton()->click();
        InvoiceTimeSheet* sheet = view.question();
        QVERIFY(sheet);
        QCOMPARE(sheet->section()->header(), QStringLiteral("Charge for this time as well?"));
        // Read before the button is pressed, since the press may close the sheet.
        QCOMPARE(sheet->amountValue()->text(), charged);
        sheet->chargeButton()->click();
        QCOMPARE(store.db().invoices.size(), 1);
        // The invoice's amount is formatted as money and compared as text, so the two must agree
        // as shown, rounding included.
        QCOMPARE(Fmt::money(store.db().invoices.first().subtotal(), "GBP"), charged);
    }

    void requirementMakesItsTask() {
        FreshDataDir dir;
        Store store{dir.options()};
        Project site = Project::create("Site");
        // The one requirement is the client's, so the team's group is empty and shows its hint.
        site.requirements = {
            Requirement{QUuid::createUuid(), "Copy", RequirementOwner::client, false, std::nullopt}};
        store.update([&](Database& db) { db.projects = {site}; });
        RequirementsEditor editor(store, site.id);
        QVERIFY(!editor.hint(RequirementOwner::team)->isHidden());
        // The task editor opens on the task made from it; cancelling stores and links nothing.
        editor.makeTask(site.requirements[0].id);
        // The editor holds an unsaved task with the requirement's text as its title.
        QVERIFY(editor.taskEditor() && editor.taskEditor()->isNew());
        QCOMPARE(editor.taskEditor()->titleField()->text(), QStringLiteral("Copy"));
        editor.taskEditor()->cancelButton()->click();
        TRY_VERIFY(!editor.taskEditor());
        QVERIFY(store.db().tasks.isEmpty());
        QVERIFY(!store.db().projects[0].requirements[0].taskId);
        // Saving adds the task and links it, one undo step for both.
        editor.makeTask(site.requirements[0].id);
        // Runs the save and counts the undo steps it made. Two would let a single undo take back
        // the link and leave the task, or the other way round.
        const ActionTrace trace = traceAction(store, [&] { editor.taskEditor()->saveButton()->click(); });
        QCOMPARE(trace.undoSteps, 1);
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(store.db().tasks[0].notes, QStringLiteral("From the client's requirements."));
        QCOMPARE(store.db().tasks[0].projectId, std::optional(site.id));
        QCOMPARE(store.db().projects[0].requirements[0].taskId, std::optional(store.db().tasks[0].id));
        // Kept and used again further down, after the task's status has changed, so the test
        // relies on the row staying in place through that update.
        QWidget* row = editor.rows(RequirementOwner::client)->row(site.requirements[0].id);
        // With a task linked, the tick follows the task and can't be set by hand.
        QVERIFY(!row->findChild<QCheckBox*>()->isEnabled());
        auto* capsule = row->findChild<QToolButton*>("task");
        QCOMPARE(capsule->text(), QStringLiteral("To do"));
        // The capsule opens the linked task.
        TRY_VERIFY(!editor.taskEditor());
        capsule->click();
        QVERIFY(editor.taskEditor() && !editor.taskEditor()->isNew());
        QCOMPARE(editor.taskEditor()->task().id, store.db().tasks[0].id);
        editor.taskEditor()->cancelButton()->click();
        // The tick appears because the task is done. The requirement's own flag stays false, as
        // checked below, so the two are separate and only the shown state follows the task.
        store.update([&](Database& db) { db.tasks[0].status = TaskStatus::done; });
        QVERIFY(row->findChild<QCheckBox*>()->isChecked());
        QVERIFY(!store.db().projects[0].requirements[0].done);
        // A draft of spaces adds nothing and stays.
        editor.draftField()->setText("   ");
        editor.add();
        QCOMPARE(store.db().projects[0].requirements.size(), 1);
        QCOMPARE(editor.draftField()->text(), QStringLiteral("   "));
    }
};

// As in the other test file, the class needs its generated code, which the .moc line below brings
// in.
TAMREL_TEST(ProjectTabsTest)

} // namespace ProjectTabsTestFile
#include "ProjectTabsTest.moc"
