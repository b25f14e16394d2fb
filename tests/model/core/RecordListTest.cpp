/*
 * Checks that RecordList copies share their records until one side writes. A typical test makes a
 * list, takes a copy to stand for the snapshot, acts on the original and then asks sharesWith
 * which positions still hold the same record in both. The copy has to be taken before the edit, or
 * there is nothing to compare with. Values are checked beside the sharing, because a clone must
 * not let the new value show through in the snapshot.
 */
#include "TestSupport.h"

#include "model/core/Database.h"

#include <QTest>

namespace RecordListTestFile {

// Workspace lists share their records between copies, so an undo snapshot costs pointers and an
// edit clones only the record it writes to.
class RecordListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aCopyEditedThroughIndexClonesThatRecordAlone() {
        Database db;
        for (int i = 0; i < 5; ++i) {
            Invoice invoice = Invoice::create();
            invoice.number = QStringLiteral("INV-%1").arg(i);
            db.invoices.append(invoice);
        }
        Database snapshot = db;
        // Indexing for writing gives db its own record 2 before notes is set, so the other four
        // positions stay shared.
        db.invoices[2].notes = QStringLiteral("changed");

        QCOMPARE(snapshot.invoices[2].notes, QString());
        QCOMPARE(db.invoices.at(2).notes, QStringLiteral("changed"));
        for (qsizetype i = 0; i < 5; ++i)
            QCOMPARE(db.invoices.sharesWith(i, snapshot.invoices, i), i != 2);
    }

    void readingAndLookingUpNeverClones() {
        RecordList<Project> list{Project::create(QStringLiteral("A")), Project::create(QStringLiteral("B"))};
        const RecordList<Project> copy = list;
        int named = 0;
        // Without as_const the loop would take the mutable iterators meant for writing, and the
        // sharing check at the end could fail.
        for (const Project& project : std::as_const(list))
            named += project.name.isEmpty() ? 0 : 1;
        QCOMPARE(named, 2);
        QVERIFY(list.byId(copy.at(1).id));
        QCOMPARE(list.indexOfId(copy.at(1).id), 1);
        QCOMPARE(list.indexOfId(QUuid::createUuid()), -1);
        QVERIFY(list.sharesWith(0, copy, 0) && list.sharesWith(1, copy, 1));
    }

    void editByIdWritesOnlyTheMatchingRecord() {
        RecordList<Client> list{Client::create(QStringLiteral("Ann")), Client::create(QStringLiteral("Bo"))};
        const RecordList<Client> before = list;
        // The pointer leads to the list's own record, already parted from the one in before, so
        // writing through it is enough to change the list.
        Client* bo = list.editById(before.at(1).id);
        QVERIFY(bo);
        bo->name = QStringLiteral("Bob");
        QCOMPARE(before.at(1).name, QStringLiteral("Bo"));
        QCOMPARE(list.at(1).name, QStringLiteral("Bob"));
        QVERIFY(list.sharesWith(0, before, 0));
        // An id that is not in the list gives null, so callers must test the pointer before
        // writing.
        QVERIFY(!list.editById(QUuid::createUuid()));
    }

    void writingThroughIteratorsLeavesSnapshotsAlone() {
        RecordList<TaskItem> list{TaskItem::create(QStringLiteral("one")),
                                  TaskItem::create(QStringLiteral("two"))};
        const RecordList<TaskItem> snapshot = list;
        // A loop by mutable reference counts as writing, so the records part from the snapshot
        // here.
        for (TaskItem& task : list)
            task.title += QStringLiteral("!");
        QCOMPARE(snapshot.at(0).title, QStringLiteral("one"));
        QCOMPARE(list.at(1).title, QStringLiteral("two!"));
        QVERIFY(!(list == snapshot));
    }

    void equalityLooksAtValuesNotIdentity() {
        const Client ann = Client::create(QStringLiteral("Ann"));
        const RecordList<Client> a{ann};
        const RecordList<Client> b{ann}; // the same value held apart
        QVERIFY(a == b);
        QVERIFY(a == QList<Client>{ann});
        RecordList<Client> c = a;
        c[0].name = QStringLiteral("Anne");
        QVERIFY(!(a == c));
    }

    void orderingMovesHandlesOnly() {
        RecordList<Invoice> list;
        for (int day : {3, 1, 2}) {
            Invoice invoice = Invoice::create();
            invoice.issueDate = localTime(2026, 1, day);
            list.append(invoice);
        }
        const RecordList<Invoice> before = list;
        list.stableSort([](const Invoice& a, const Invoice& b) { return a.issueDate < b.issueDate; });
        QCOMPARE(list.at(0).issueDate.toLocalTime().date().day(), 1);
        // Days 3, 1, 2 sort to 1, 2, 3: position 0 now holds what was at 1, and position 2 what
        // was at 0, both still uncloned.
        QVERIFY(list.sharesWith(0, before, 1) && list.sharesWith(2, before, 0));
    }
};

TAMREL_TEST(RecordListTest)

} // namespace RecordListTestFile
#include "RecordListTest.moc"
