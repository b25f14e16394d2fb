/*
 * Drives the recently deleted view over a real store: records are binned, the view is shown, and
 * its rows are read through its model and clicked where the buttons are drawn. A click travels
 * through the view into the store, and the tests then compare the bin, the records and the rows
 * that are left. Where the view asks first, an AlertScript made beforehand presses the answer
 * while the alert is up. The clock is set by hand before binning wherever order or days left
 * matter, since both follow from the moment of deletion.
 */
#include "AlertScript.h"
#include "Shots.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/BinListModel.h"
#include "store/core/Store.h"
#include "store/gui/BinRowDelegate.h"
#include "store/gui/RecentlyDeletedView.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace RecentlyDeletedViewTestFile {

// What the list shows, read through the view's own model.
int rowCount(const RecentlyDeletedView& view) {
    return view.list()->model()->rowCount();
}
QString rowText(const RecentlyDeletedView& view, int row, int role) {
    return view.list()->model()->index(row, 0).data(role).toString();
}
QStringList titles(const RecentlyDeletedView& view) {
    QStringList result;
    for (int row = 0; row < rowCount(view); ++row)
        result << rowText(view, row, BinListModel::TitleRole);
    return result;
}
RowAction button(const RecentlyDeletedView& view, int row, BinRowDelegate::Action action) {
    return view.list()->action(view.list()->model()->index(row, 0), action);
}
// Presses and releases the mouse on a row's button, as the user does.
void click(const RecentlyDeletedView& view, int row, BinRowDelegate::Action action) {
    // The action is a copy, taken before the click, because restoring or purging may remove the
    // row. A failed check here returns from this helper only; the calling test goes on, though Qt
    // Test already counts it as failed.
    const RowAction shown = button(view, row, action);
    QVERIFY(!shown.isNull());
    // A click outside the viewport's visible area would not stand for anything a user can do, so
    // the button must be in view without scrolling.
    QVERIFY(view.list()->viewport()->rect().contains(shown.rect));
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, shown.rect.center());
}

class RecentlyDeletedViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test and each data row, even a failed one, so a clock set in
    // one never reaches the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void emptyBinShowsTheEmptyState() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecentlyDeletedView view(store);
        view.show();
        QCOMPARE(rowCount(view), 0);
        QVERIFY(view.emptyState()->isVisibleTo(&view));
        QCOMPARE(view.emptyState()->view()->title(), QStringLiteral("Nothing deleted"));
        QCOMPARE(
            view.emptyState()->view()->description(),
            QStringLiteral("Deleted clients, projects, tasks, invoices and quotes stay here for 30 days, so "
                           "you can put them back."));
        QVERIFY(!view.emptyButton()->isEnabled());
    }

    // The empty state's long description wraps and shows whole, whatever the page's width.
    void emptyStateShowsWholeAtAnyWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 420;
        QTest::newRow("sheet") << 820;
        QTest::newRow("1400 px window") << 1194;
    }
    void emptyStateShowsWholeAtAnyWidth() {
        QFETCH(int, width);
        FreshDataDir dir;
        Store store{dir.options()};
        RecentlyDeletedView view(store);
        view.resize(width, 600);
        view.show();
        // The labels have their final sizes only once the window is laid out and on screen, so the
        // texts are measured after that.
        VERIFY_EXPOSED(&view);
        const QStringList unreadable = Shots::textsNotShownWhole(&view);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }

    void rowsShowNewestFirstWithDaysLeft() {
        FreshDataDir dir;
        Clock::setNow(localTime(2026, 3, 4, 17, 5));
        Store store{dir.options()};
        // The name holds markup on purpose: the title role must hand it back character for
        // character, neither stripped nor escaped.
        Client acme = Client::create(QStringLiteral("Acme <b>Ltd</b>"));
        TaskItem task = TaskItem::create(QStringLiteral("Logo"));
        store.update([&](Database& db) {
            db.clients = {acme};
            db.tasks = {task};
        });
        Bin::binClient(store, acme.id);
        Clock::setNow(localTime(2026, 3, 20, 9));
        Bin::binTask(store, task.id);
        // The days left count calendar days up to 30 days after deletion, whatever the hour. Logo,
        // binned on 20 March, runs to 19 April, 17 days from 2 April. Acme, binned on 4 March at
        // 17:05, runs to 3 April, which reads as 1 day although more than 29 hours are left at
        // noon.
        Clock::setNow(localTime(2026, 4, 2, 12));
        RecentlyDeletedView view(store);
        view.show();
        QCOMPARE(titles(view), QStringList({"Logo", "Acme <b>Ltd</b>"}));
        QCOMPARE(rowText(view, 0, BinListModel::DaysLeftRole), QStringLiteral("17 days left"));
        QCOMPARE(rowText(view, 1, BinListModel::DaysLeftRole), QStringLiteral("1 day left"));
        QCOMPARE(rowText(view, 1, BinListModel::DetailRole),
                 QStringLiteral("Client \u00B7 0 projects \u00B7 deleted 4 Mar 2026, 17:05"));
        const RowAction purge = button(view, 0, BinRowDelegate::purge);
        QCOMPARE(purge.toolTip, QStringLiteral("Delete for good"));
        // The tooltip shows where the button is drawn.
        const QPoint at = purge.rect.center();
        // Sending the event straight to the viewport brings up the tooltip at once, without the
        // wait for a resting mouse.
        QHelpEvent help(QEvent::ToolTip, at, view.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.list()->viewport(), &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Delete for good"));
        // The tooltip belongs to the whole application, so it is hidden before a later test can
        // read it.
        QToolTip::hideText();
        QVERIFY(view.emptyButton()->isEnabled());
        QVERIFY(!view.emptyState()->isVisibleTo(&view));
    }

    void deletingOneItemAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("cancelled") << QStringLiteral("Cancel") << 1;
        QTest::newRow("confirmed") << QStringLiteral("Delete") << 0;
    }
    void deletingOneItemAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(int, left);
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0003");
        store.update([&](Database& db) { db.invoices = {invoice}; });
        Bin::binInvoice(store, invoice.id);
        RecentlyDeletedView view(store);
        view.show();
        // The script has to exist before the click: the alert holds up the click until it is
        // answered, and the script's timer answers it meanwhile.
        AlertScript script({answer});
        click(view, 0, BinRowDelegate::purge);
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Delete INV-0003 for good?"));
        QCOMPARE(script.seen()[0].info, QStringLiteral("This can't be undone."));
        // These are in the order QMessageBox lists them, which need not be their order on screen.
        QCOMPARE(script.seen()[0].buttons, QStringList({"Delete", "Cancel"}));
        QCOMPARE(store.db().bin.size(), left);
        QCOMPARE(rowCount(view), left);
    }

    void emptyingAsksWithTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("info");
        QTest::newRow("one, confirmed")
            << 1 << QStringLiteral("Empty") << QStringLiteral("1 item. This can't be undone.");
        QTest::newRow("three, confirmed")
            << 3 << QStringLiteral("Empty") << QStringLiteral("3 items. This can't be undone.");
        QTest::newRow("three, cancelled")
            << 3 << QStringLiteral("Cancel") << QStringLiteral("3 items. This can't be undone.");
    }
    void emptyingAsksWithTheCount() {
        QFETCH(int, count);
        QFETCH(QString, answer);
        QFETCH(QString, info);
        FreshDataDir dir;
        Store store{dir.options()};
        QList<TaskItem> tasks;
        for (int i = 0; i < count; ++i)
            tasks << TaskItem::create(QStringLiteral("Task %1").arg(i));
        store.update([&](Database& db) { db.tasks = tasks; });
        for (const TaskItem& task : tasks)
            Bin::binTask(store, task.id);
        RecentlyDeletedView view(store);
        view.show();
        // Made after the tasks are added and binned, so it counts only what the empty button
        // causes.
        QSignalSpy changes(&store, &Store::changed);
        AlertScript script({answer});
        view.emptyButton()->click();
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Delete everything here for good?"));
        QCOMPARE(script.seen()[0].info, info);
        const bool emptied = answer == QLatin1String("Empty");
        QCOMPARE(store.db().bin.size(), emptied ? 0 : count);
        // However many items there were, emptying is one change.
        QCOMPARE(changes.count(), emptied ? 1 : 0);
        QCOMPARE(rowCount(view), emptied ? 0 : count);
        QCOMPARE(view.emptyState()->isVisibleTo(&view), emptied);
        QCOMPARE(view.emptyButton()->isEnabled(), !emptied);
        // Purging clears the undo history: nothing brings the items back.
        QCOMPARE(store.canUndo(), !emptied);
    }

    // Restoring takes the row away; the release, or the second press of a double-click, then
    // lands on the next row's button and does nothing there.
    void restoreActsOnItsRowAlone_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("restored");
        QTest::newRow("first") << 0 << false << "Task 2";
        QTest::newRow("last") << 2 << false << "Task 0";
        QTest::newRow("first, double-clicked") << 0 << true << "Task 2";
        QTest::newRow("middle, double-clicked") << 1 << true << "Task 1";
    }
    void restoreActsOnItsRowAlone() {
        QFETCH(int, row);
        QFETCH(bool, twice);
        QFETCH(QString, restored);
        FreshDataDir dir;
        Store store{dir.options()};
        QList<TaskItem> tasks;
        for (int i = 0; i < 3; ++i)
            tasks << TaskItem::create(QStringLiteral("Task %1").arg(i));
        store.update([&](Database& db) { db.tasks = tasks; });
        for (int i = 0; i < 3; ++i) {
            // Each task is binned an hour after the one before, so the newest-first list is Task
            // 2, Task 1, Task 0, and row 0 holds Task 2.
            Clock::setNow(localTime(2026, 3, 4, 10 + i));
            Bin::binTask(store, tasks[i].id);
        }
        RecentlyDeletedView view(store);
        view.resize(800, 500);
        view.show();
        VERIFY_EXPOSED(&view);
        QCOMPARE(rowText(view, row, BinListModel::TitleRole), restored);
        const RowAction shown = button(view, row, BinRowDelegate::restore);
        QVERIFY(!shown.isNull());
        QWidget* viewport = view.list()->viewport();
        if (twice) {
            // The double-click goes to the window, so Qt finds the widget under each press itself,
            // as it does for a real mouse. That overload takes window coordinates, hence the
            // mapping from the viewport to the view.
            QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {},
                               viewport->mapTo(&view, shown.rect.center()));
        } else {
            // Both halves use the point noted before the press, even when the rows have moved by
            // the time of the release.
            QTest::mousePress(viewport, Qt::LeftButton, {}, shown.rect.center());
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.rect.center());
        }
        // One task back and two still binned shows that the second half of the click or
        // double-click restored nothing more.
        QCOMPARE(textsOf(store.db().tasks, &TaskItem::title), QStringList{restored});
        QCOMPARE(store.db().bin.size(), 2);
        QCOMPARE(rowCount(view), 2);
    }

    void restoreBringsBackOrReportsAnUnreadableRecord() {
        FreshDataDir dir;
        Store store{dir.options()};
        TaskItem task = TaskItem::create(QStringLiteral("Logo"));
        store.update([&](Database& db) { db.tasks = {task}; });
        Clock::setNow(localTime(2026, 3, 4, 10));
        Bin::binTask(store, task.id);
        Clock::setNow(localTime(2026, 3, 4, 11));
        BinItem broken = BinItem::create(BinKind::client, QStringLiteral("Broken"), QString(), "not json");
        // Put into the bin directly, since the Bin functions start from a record the store holds
        // and could not give this unreadable content. Its later time puts it in row 0, above Logo.
        store.update([&](Database& db) { db.bin.append(broken); });
        RecentlyDeletedView view(store);
        view.show();
        QCOMPARE(titles(view), QStringList({"Broken", "Logo"}));

        click(view, 0, BinRowDelegate::restore);
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "That item couldn't be read, so it wasn't restored.")));
        QCOMPARE(store.db().bin.size(), 2);

        // The failed restore left the broken item in the bin, so Logo is still in row 1.
        click(view, 1, BinRowDelegate::restore);
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(titles(view), QStringList({"Broken"}));
    }
};

TAMREL_TEST(RecentlyDeletedViewTest)

} // namespace RecentlyDeletedViewTestFile
#include "RecentlyDeletedViewTest.moc"
