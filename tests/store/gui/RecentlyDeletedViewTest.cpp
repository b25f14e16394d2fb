#include "AlertScript.h"
#include "Shots.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/FitLabel.h"
#include "store/gui/RecentlyDeletedView.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
QDateTime localAt(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toUTC();
}
QString rowText(QWidget* row, const char* name) {
    return row->findChild<FitLabel*>(QString::fromLatin1(name))->text();
}
QStringList titles(const RecentlyDeletedView& view) {
    QStringList result;
    for (QWidget* row : view.rows())
        result << rowText(row, "title");
    return result;
}
} // namespace

class RecentlyDeletedViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::setNow(std::nullopt); }

    void emptyBinShowsTheEmptyState() {
        FreshDataDir dir;
        Store store{dir.options()};
        RecentlyDeletedView view(store);
        view.show();
        QVERIFY(view.rows().isEmpty());
        QVERIFY(view.emptyState());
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
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList unreadable = Shots::textsNotShownWhole(&view);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }

    void rowsShowNewestFirstWithDaysLeft() {
        FreshDataDir dir;
        Clock::setNow(localAt(2026, 3, 4, 17, 5));
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme <b>Ltd</b>"));
        TaskItem task = TaskItem::create(QStringLiteral("Logo"));
        store.update([&](Database& db) {
            db.clients = {acme};
            db.tasks = {task};
        });
        Bin::binClient(store, acme.id);
        Clock::setNow(localAt(2026, 3, 20, 9));
        Bin::binTask(store, task.id);
        Clock::setNow(localAt(2026, 4, 2, 12));
        RecentlyDeletedView view(store);
        view.show();
        QCOMPARE(titles(view), QStringList({"Logo", "Acme <b>Ltd</b>"}));
        QCOMPARE(rowText(view.rows()[0], "daysLeft"), QStringLiteral("17 days left"));
        QCOMPARE(rowText(view.rows()[1], "daysLeft"), QStringLiteral("1 day left"));
        QCOMPARE(rowText(view.rows()[1], "detail"),
                 QStringLiteral("Client \u00B7 0 project(s) \u00B7 deleted 4 Mar 2026, 17:05"));
        QCOMPARE(view.rows()[0]->findChild<QToolButton*>(QStringLiteral("purge"))->toolTip(),
                 QStringLiteral("Delete for good"));
        QVERIFY(view.emptyButton()->isEnabled());
        QVERIFY(!view.emptyState());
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
        AlertScript script({answer});
        view.rows()[0]->findChild<QToolButton*>(QStringLiteral("purge"))->click();
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Delete INV-0003 for good?"));
        QCOMPARE(script.seen()[0].info, QStringLiteral("This can't be undone."));
        QCOMPARE(script.seen()[0].buttons, QStringList({"Delete", "Cancel"}));
        QCOMPARE(store.db().bin.size(), left);
        QCOMPARE(view.rows().size(), left);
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
        AlertScript script({answer});
        view.emptyButton()->click();
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Delete everything here for good?"));
        QCOMPARE(script.seen()[0].info, info);
        const bool emptied = answer == QLatin1String("Empty");
        QCOMPARE(store.db().bin.size(), emptied ? 0 : count);
        QCOMPARE(bool(view.emptyState()), emptied);
        QCOMPARE(view.emptyButton()->isEnabled(), !emptied);
        // Purging clears the undo history: nothing brings the items back.
        QCOMPARE(store.canUndo(), !emptied);
    }

    void restoreBringsBackOrReportsAnUnreadableRecord() {
        FreshDataDir dir;
        Store store{dir.options()};
        TaskItem task = TaskItem::create(QStringLiteral("Logo"));
        store.update([&](Database& db) { db.tasks = {task}; });
        Clock::setNow(localAt(2026, 3, 4, 10));
        Bin::binTask(store, task.id);
        Clock::setNow(localAt(2026, 3, 4, 11));
        BinItem broken = BinItem::create(BinKind::client, QStringLiteral("Broken"), QString(), "not json");
        store.update([&](Database& db) { db.bin.append(broken); });
        RecentlyDeletedView view(store);
        view.show();
        QCOMPARE(titles(view), QStringList({"Broken", "Logo"}));

        view.rows()[0]->findChild<QPushButton*>(QStringLiteral("restore"))->click();
        QCOMPARE(store.lastError(), std::optional<QString>(QStringLiteral(
                                        "That item couldn't be read, so it wasn't restored.")));
        QCOMPARE(store.db().bin.size(), 2);

        view.rows()[1]->findChild<QPushButton*>(QStringLiteral("restore"))->click();
        QCOMPARE(store.db().tasks.size(), 1);
        QCOMPARE(titles(view), QStringList({"Broken"}));
    }
};

TAMREL_TEST(RecentlyDeletedViewTest)
#include "RecentlyDeletedViewTest.moc"
