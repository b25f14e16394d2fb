/*
 * Checks how a store change is described, first by comparing two database snapshots and then
 * through the store's own signal. The data-driven test copies a small fixed database, runs one
 * edit on the copy and compares the reported kinds and record ids with the row. The second test
 * drives a live store through an update, an undo and a redo, collecting lastChange() at each
 * signal.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "store/core/StoreChange.h"

#include <QTest>

#include <functional>

namespace StoreChangeTestFile {

// A QTest column holds the edit as a struct of its own, so no other test's metatype is taken.
struct Edit {
    // Qt's metatype machinery needs a default constructor to carry the struct in a data column. An
    // Edit built this way has an empty apply, and calling that would throw std::bad_function_call.
    Edit() = default;
    template <class F> Edit(F f) : apply(std::move(f)) {}
    std::function<void(Database&)> apply;
};
} // namespace StoreChangeTestFile
// The macro specialises a Qt template and must stand at global scope, so the namespace is closed
// before it and reopened after.
Q_DECLARE_METATYPE(StoreChangeTestFile::Edit)
namespace StoreChangeTestFile {

// Three clients and two invoices, with fixed ids so expected ids can be written out.
Database smallStudio() {
    Database db;
    for (int i = 1; i <= 3; ++i) {
        Client client = Client::create(QStringLiteral("Client %1").arg(i));
        client.id = testId(i);
        db.clients.append(client);
    }
    // Invoice ids start at 11, clear of the client ids 1 to 3, so one list of numbers can name
    // records of either kind.
    for (int i = 11; i <= 12; ++i) {
        Invoice invoice = Invoice::create();
        invoice.id = testId(i);
        db.invoices.append(invoice);
    }
    return db;
}

class StoreChangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aChangeNamesWhatItTouched_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<quint32>("kinds");
        QTest::addColumn<QList<int>>("ids"); // testId numbers
        QTest::newRow("nothing") << Edit([](Database&) {}) << quint32(0) << QList<int>{};
        QTest::newRow("one client edited")
            << Edit([](Database& db) { db.clients[1].name = QStringLiteral("B"); })
            << quint32(StoreChange::clients) << QList<int>{2};
        // The name is equal before and after, yet id 3 is expected: writing through the mutable
        // record counts as a touch, whatever the value.
        QTest::newRow("one record written unchanged")
            << Edit([](Database& db) { db.clients[2].name = db.clients.at(2).name; })
            << quint32(StoreChange::clients) << QList<int>{3};
        // Inserting at index 1 shifts clients 2 and 3 along, but they are not reported; the new id
        // 9 is.
        QTest::newRow("a client added in the middle") << Edit([](Database& db) {
            Client added = Client::create();
            added.id = testId(9);
            db.clients.insert(1, added);
        }) << quint32(StoreChange::clients) << QList<int>{9};
        QTest::newRow("the last client removed") << Edit([](Database& db) { db.clients.removeLast(); })
                                                 << quint32(StoreChange::clients) << QList<int>{3};
        QTest::newRow("an invoice note and the settings") << Edit([](Database& db) {
            db.invoices[0].notes = QStringLiteral("Thanks");
            db.settings.businessName = QStringLiteral("Studio");
        }) << quint32(StoreChange::invoices | StoreChange::settings)
                                                          << QList<int>{11};
        // Moving index 0 to 2 turns 1, 2, 3 into 2, 3, 1, and all three ids are expected.
        QTest::newRow("clients reordered") << Edit([](Database& db) { db.clients.move(0, 2); })
                                           << quint32(StoreChange::clients) << QList<int>{1, 2, 3};
    }
    void aChangeNamesWhatItTouched() {
        QFETCH(Edit, edit);
        QFETCH(quint32, kinds);
        QFETCH(QList<int>, ids);
        const Database before = smallStudio();
        Database after = before;
        edit.apply(after);
        const StoreChange change = StoreChange::between(before, after);
        QCOMPARE(change.kinds, kinds);
        QVERIFY(!change.wholesale);
        QSet<QUuid> expected;
        for (int id : ids)
            expected.insert(testId(id));
        QCOMPARE(change.ids, expected);
    }

    // What changed() announces: an edit names its records, undo and redo name everything.
    void theStoreTellsListenersWhatChanged() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = smallStudio(); });
        store.checkpoint();
        QList<StoreChange> seen;
        // lastChange() is read inside the slot, while it still describes the signal being
        // delivered. Connecting after the seeding update keeps that one out of the count of three.
        connect(&store, &Store::changed, this, [&] { seen.append(store.lastChange()); });
        store.update([](Database& db) { db.invoices[1].notes = QStringLiteral("Paid early"); });
        store.undo();
        store.redo();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].kinds, quint32(StoreChange::invoices));
        QVERIFY(seen[0].touchesRecord(testId(12)) && !seen[0].touchesRecord(testId(11)));
        // Client 1 was not written by the edit, so touchesRecord() must answer true for it purely
        // because undo and redo are wholesale.
        for (const StoreChange& wholesale : {seen[1], seen[2]}) {
            QVERIFY(wholesale.wholesale);
            QCOMPARE(wholesale.kinds, quint32(StoreChange::all));
            QVERIFY(wholesale.touchesRecord(testId(1)));
        }
    }
};

TAMREL_TEST(StoreChangeTest)

} // namespace StoreChangeTestFile
#include "StoreChangeTest.moc"
