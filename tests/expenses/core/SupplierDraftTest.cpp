/*
 * Runs supplier drafts against a real Store in a fresh data folder. A draft holds its own
 * Supplier, which can be edited freely until save() writes it to the store. traceAction() wraps
 * each save and reports how many changes and undo steps it made, so the tests see what was written
 * as well as what save() returned.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/SupplierDraft.h"
#include "store/core/Store.h"

#include <QTest>

namespace SupplierDraftTestFile {

// The supplier sheet's copy: saved only with a name, as typed, in one change.
class SupplierDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNameIsNeeded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("a name between spaces") << "  Blue Door " << true;
        QTest::newRow("one letter") << "x" << true;
    }
    void aNameIsNeeded() {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        FreshDataDir dir;
        Store store{dir.options()};
        const SupplierDraft draft{Supplier::create(name)};
        // Whether a draft is new depends on the database passed in, so the same draft stops being
        // new once it is saved.
        QVERIFY(draft.isNew(store.db()));
        QCOMPARE(draft.canSave(), saved);
        // save() must refuse by itself what canSave() refuses: a blank name returns false and
        // leaves the store without a change.
        const ActionTrace trace = traceAction(store, [&] { QCOMPARE(draft.save(store), saved); });
        QCOMPARE(trace.changes, saved ? 1 : 0);
        QCOMPARE(store.db().suppliers.size(), saved ? 1 : 0);
        // A refused save leaves the supplier list empty, so first() below would have nothing to
        // return.
        if (!saved)
            return;
        QVERIFY(trace.undoneWhole);
        // Spaces count only when judging whether the name is blank. "  Blue Door " is stored with
        // them.
        QCOMPARE(store.db().suppliers.first().name, name);
        QVERIFY(!draft.isNew(store.db()));
    }

    // Opened and saved as it was: no change, no undo step. Renamed: one.
    void savingAsItWasWritesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Supplier blue = Supplier::create(QStringLiteral("Blue Door"));
        store.update([&](Database& db) { db.suppliers = {blue}; });
        SupplierDraft draft{blue};
        ActionTrace trace = traceAction(store, [&] { QVERIFY(draft.save(store)); });
        // save() still returns true when nothing differs, so success doesn't mean that something
        // was written.
        QCOMPARE(trace.changes, 0);
        QCOMPARE(trace.undoSteps, 0);
        draft.supplier.name = QStringLiteral("Blue Door Studio");
        trace = traceAction(store, [&] { QVERIFY(draft.save(store)); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(store.db().suppliers.first().name, QStringLiteral("Blue Door Studio"));
    }
};

TAMREL_TEST(SupplierDraftTest)

} // namespace SupplierDraftTestFile
#include "SupplierDraftTest.moc"
