/*
 * Checks that RecordMemo calls its work function only for records it has not met, and that its
 * values follow the order of the list. A list is run through update once to fill the memo,
 * changed, and run through update again. The work function logs its calls, so the log shows what
 * was worked out and values() shows what was kept.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/RecordMemo.h"

#include <QTest>

namespace RecordMemoTestFile {

RecordList<Invoice> invoicesNumbered(const QStringList& numbers) {
    RecordList<Invoice> list;
    for (const QString& number : numbers) {
        Invoice invoice = Invoice::create();
        invoice.number = number;
        list.append(invoice);
    }
    return list;
}

// Values per record kept across edits: only records not seen before are worked out again, and
// each value stays with its record wherever the record moves.
class RecordMemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyRecordsNotSeenAreWorkedOutAgain_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("worked");
        QTest::addColumn<QStringList>("values");
        // The number in a row picks the edit made between the two updates, and 0 makes none. A
        // value ending in 1 was kept from the first update, and one ending in 2 was worked out in
        // the second.
        QTest::newRow("nothing") << 0 << QStringList{} << QStringList{"A1", "B1", "C1"};
        QTest::newRow("one edited") << 1 << QStringList{"B2"} << QStringList{"A1", "B2", "C1"};
        QTest::newRow("one removed") << 2 << QStringList{} << QStringList{"B1", "C1"};
        QTest::newRow("one added first") << 3 << QStringList{"Z1"} << QStringList{"Z1", "A1", "B1", "C1"};
        QTest::newRow("moved") << 4 << QStringList{} << QStringList{"C1", "A1", "B1"};
    }
    void onlyRecordsNotSeenAreWorkedOutAgain() {
        QFETCH(int, edit);
        QFETCH(QStringList, worked);
        QFETCH(QStringList, values);
        RecordList<Invoice> list = invoicesNumbered({"A", "B", "C"});
        RecordMemo<Invoice, QString> memo;
        QStringList calls;
        // The value tells which pass worked it out.
        int pass = 1;
        // The log entry and the value are the same text, so a call that should not happen shows up
        // even if the values come out right.
        auto work = [&](const Invoice& invoice) {
            calls << invoice.number + QString::number(pass);
            return invoice.number + QString::number(pass);
        };
        memo.update(list, work);
        QCOMPARE(calls, (QStringList{"A1", "B1", "C1"}));

        calls.clear();
        pass = 2;
        if (edit == 1)
            list[1].notes = QStringLiteral("edited");
        if (edit == 2)
            list.removeAt(0);
        // Setting pass back to 1 makes the new record read Z1. That it was worked out in the
        // second update is seen from calls, which was cleared before.
        if (edit == 3) {
            Invoice first = Invoice::create();
            first.number = QStringLiteral("Z");
            pass = 1;
            list.prepend(first);
        }
        if (edit == 4)
            list.move(2, 0);
        memo.update(list, work);
        QCOMPARE(calls, worked);
        QCOMPARE(memo.values(), values);
    }

    void clearedValuesAreAllWorkedOutAgain() {
        const RecordList<Invoice> list = invoicesNumbered({"A", "B"});
        RecordMemo<Invoice, int> memo;
        int calls = 0;
        memo.update(list, [&](const Invoice&) { return ++calls; });
        // Nothing is new here, so the counter stays at 2 and the values remain 1 and 2. After
        // clear() both records are worked out again and get 3 and 4.
        memo.update(list, [&](const Invoice&) { return ++calls; });
        QCOMPARE(memo.values(), (QList<int>{1, 2}));
        memo.clear();
        memo.update(list, [&](const Invoice&) { return ++calls; });
        QCOMPARE(memo.values(), (QList<int>{3, 4}));
    }
};

TAMREL_TEST(RecordMemoTest)

} // namespace RecordMemoTestFile
#include "RecordMemoTest.moc"
