/*
 * Checks that the list of binned items stays in step with the store and tells its views about a
 * change by the narrowest signal that fits. A test puts a BinListModel on a store with three
 * binned tasks, then acts through the store or Bin rather than the model, so the signals show what
 * the model worked out by itself. ModelSignals counts them and has to be created after any setup
 * that shouldn't count. The fixture fixes the clock, which the tests share, so cleanup releases it
 * afterwards.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/BinListModel.h"
#include "store/core/Store.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace BinListModelTestFile {

// Reads one role from the top row down, as a view would, so a comparison covers row order and row
// count along with the texts.
QStringList column(const BinListModel& model, int role) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data(role).toString();
    return out;
}

// Every signal by which a model tells views it changed.
class ModelSignals {
public:
    // A spy counts from its construction on, so whatever the model sent before this point is left
    // out.
    explicit ModelSignals(QAbstractItemModel* model)
        : inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved), changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset), layout(model, &QAbstractItemModel::layoutChanged),
          moved(model, &QAbstractItemModel::rowsMoved) {}
    // Tests compare one spy's count with 1 and this sum with 1 too: the expected signal came once
    // and no other kind came with it. An insertion followed by a reset would give 2 here.
    int total() const {
        return int(inserted.count() + removed.count() + changed.count() + reset.count() + layout.count() +
                   moved.count());
    }
    QSignalSpy inserted, removed, changed, reset, layout, moved;
};

// A store holding a client and, in the bin, three tasks binned a day apart ("Task 0" first).
struct BinFixture {
    // Members are built in this order, and the store takes its options from dir, so dir has to
    // come first.
    FreshDataDir dir;
    Store store{dir.options()};
    Client client = Client::create(QStringLiteral("Acme"));
    QList<TaskItem> tasks;

    BinFixture() {
        for (int i = 0; i < 3; ++i)
            tasks << TaskItem::create(QStringLiteral("Task %1").arg(i));
        store.update([&](Database& db) {
            db.clients = {client};
            db.tasks = tasks;
        });
        for (int i = 0; i < 3; ++i) {
            // The deletion time comes from the clock, so it moves before each binning: 4, 5 and 6
            // March at 10:00 for i = 0, 1 and 2.
            Clock::setNow(localTime(2026, 3, 4 + i, 10));
            Bin::binTask(store, tasks[i].id);
        }
        // The checkpoint below closes the setup's undo step, so an undo in a test takes back the
        // test's own edit and not the fixture.
        Clock::setNow(localTime(2026, 3, 10, 9));
        store.checkpoint();
    }
};

class BinListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so a fixed time can't leak
    // into the next one.
    void cleanup() { Clock::setNow(std::nullopt); }

    void rowsShowNewestDeletionFirst() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(column(model, BinListModel::TitleRole), QStringList({"Task 2", "Task 1", "Task 0"}));
        QCOMPARE(column(model, Qt::DisplayRole), column(model, BinListModel::TitleRole));
        // Row 2 is the oldest item, Task 0 of 4 March. It has no project, hence "Internal".
        QCOMPARE(model.index(2).data(BinListModel::DetailRole).toString(),
                 QStringLiteral("Task \u00B7 Internal \u00B7 deleted 4 Mar 2026, 10:00"));
        QCOMPARE(model.index(0).data(BinListModel::SymbolRole).toString(), QStringLiteral("checklist"));
        // Binning appends to the bin, so its last item is the newest and belongs in row 0.
        const QUuid newest = fixture.store.db().bin.last().id;
        QCOMPARE(model.index(0).data(BinListModel::IdRole).toUuid(), newest);
        QCOMPARE(model.rowOf(newest), 0);
        QCOMPARE(model.rowOf(QUuid::createUuid()), -1);
    }

    void daysLeftFollowTheClock_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("a week on") << localTime(2026, 3, 10, 9).toUTC()
                                   << QStringList({"26 days left", "25 days left", "24 days left"});
        // Thirty days from 4, 5 and 6 March end on 3, 4 and 5 April. On 3 April that leaves 2, 1
        // and 0 days from the top row down. At 23:00 Task 0 is past its 10:00 deletion time and
        // still reads "Goes today", so the count goes by dates, not hours.
        QTest::newRow("last days") << localTime(2026, 4, 3, 23).toUTC()
                                   << QStringList({"2 days left", "1 day left", "Goes today"});
    }
    void daysLeftFollowTheClock() {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, texts);
        BinFixture fixture;
        BinListModel model(fixture.store);
        // Read when shown, so a new day needs no change to the workspace.
        Clock::setNow(now);
        QCOMPARE(column(model, BinListModel::DaysLeftRole), texts);
    }

    void anEditElsewhereTellsNothing() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        ModelSignals seen(&model);
        QSignalSpy storeChanges(&fixture.store, &Store::changed);
        fixture.store.update([](Database& db) { db.clients[0].name = QStringLiteral("Acme Ltd"); });
        fixture.store.checkpoint();
        fixture.store.undo();
        fixture.store.redo();
        // One change each for the update, the undo and the redo; the checkpoint sends none. This
        // proves the store did report changes, so the zero below is the model's own silence.
        QCOMPARE(storeChanges.count(), 3);
        QCOMPARE(seen.total(), 0);
    }

    void binningInsertsOneRow() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignals seen(&model);
        Bin::binClient(fixture.store, fixture.client.id);
        QCOMPARE(seen.inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row. Both are 0 because the
        // newest deletion goes on top.
        QCOMPARE(seen.inserted[0][1].toInt(), 0);
        QCOMPARE(seen.inserted[0][2].toInt(), 0);
        QCOMPARE(seen.total(), 1);
        QCOMPARE(column(model, BinListModel::TitleRole), QStringList({"Acme", "Task 2", "Task 1", "Task 0"}));
    }

    void restoringRemovesItsRow() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignals seen(&model);
        QVERIFY(Bin::restore(fixture.store, model.index(1).data(BinListModel::IdRole).toUuid()));
        QCOMPARE(seen.removed.count(), 1);
        QCOMPARE(seen.removed[0][1].toInt(), 1);
        QCOMPARE(seen.removed[0][2].toInt(), 1);
        QCOMPARE(seen.total(), 1);
        QCOMPARE(column(model, BinListModel::TitleRole), QStringList({"Task 2", "Task 0"}));
    }

    void emptyingRemovesEveryRowAtOnce() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModelSignals seen(&model);
        Bin::emptyBin(fixture.store);
        // One signal spanning rows 0 to 2, not three signals of one row.
        QCOMPARE(seen.removed.count(), 1);
        QCOMPARE(seen.removed[0][1].toInt(), 0);
        QCOMPARE(seen.removed[0][2].toInt(), 2);
        QCOMPARE(seen.total(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    void anEditedItemChangesItsRowOnly() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        ModelSignals seen(&model);
        const QUuid id = model.index(1).data(BinListModel::IdRole).toUuid();
        // The result of editById is used unchecked, which holds because the id was just read from
        // a row of the model.
        fixture.store.update([&](Database& db) { db.bin.editById(id)->title = QStringLiteral("Renamed"); });
        QCOMPARE(seen.changed.count(), 1);
        QCOMPARE(seen.changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(seen.changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(seen.total(), 1);
        QCOMPARE(model.index(1).data(BinListModel::TitleRole).toString(), QStringLiteral("Renamed"));
    }

    void undoingABinningRemovesTheRowAgain() {
        BinFixture fixture;
        BinListModel model(fixture.store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Bin::binClient(fixture.store, fixture.client.id);
        fixture.store.checkpoint();
        // Created after the binning, so the inserted row isn't counted and the total of 1 is the
        // undo's removal alone.
        ModelSignals seen(&model);
        fixture.store.undo();
        QCOMPARE(seen.removed.count(), 1);
        QCOMPARE(seen.total(), 1);
        QCOMPARE(column(model, BinListModel::TitleRole), QStringList({"Task 2", "Task 1", "Task 0"}));
    }
};

TAMREL_TEST(BinListModelTest)

} // namespace BinListModelTestFile
#include "BinListModelTest.moc"
