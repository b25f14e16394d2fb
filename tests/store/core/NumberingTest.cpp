/*
 * Checks how invoice, quote and project numbers are handed out, and when an invoice number counts
 * as a duplicate. Invoice and quote numbers are asked for through Numbering, which starts at a
 * stored counter and skips numbers already taken. Project numbers are filled in while
 * Store::update runs, and also by a direct call to Numbering::numberProjects. The tests seed the
 * counters and records through update, then compare both the number given and the counter left
 * behind, since a wrong counter would show up one call later.
 */
#include "TestSupport.h"

#include "store/core/Numbering.h"
#include "store/core/Store.h"

#include <QSignalSpy>
#include <QTest>

namespace NumberingTestFile {

Invoice numbered(const QString& number) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    return invoice;
}

// The creation time is passed in because numbering follows it, not the order in the list; nullopt
// means the project has not been numbered yet.
Project projectAt(const QString& name, const std::optional<QString>& number, const QDateTime& created) {
    Project project = Project::create(name);
    project.number = number;
    project.createdAt = created;
    return project;
}

QDateTime march(int day) {
    return QDateTime(QDate(2024, 3, day), QTime(9, 0), Qt::UTC);
}

class NumberingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextInvoiceNumber_data() {
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("binned");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("counterAfter");
        QTest::newRow("defaults") << qint64(1) << QStringList() << QStringList() << "INV-0001" << qint64(2);
        // Numbers are compared trimmed and without regard to case, so " inv-0001" blocks INV-0001.
        // Number 2 is given and the counter moves to 3.
        QTest::newRow("taken in another case and spacing")
            << qint64(1) << QStringList{" inv-0001"} << QStringList() << "INV-0002" << qint64(3);
        // Counting starts at 5; 5 and 6 are taken, so 7 is given. The counter becomes 8, one past
        // the answer, even though INV-0008 is taken; skipping that is left to the next call.
        QTest::newRow("gap") << qint64(5) << QStringList{"INV-0005", "INV-0006", "INV-0008"} << QStringList()
                             << "INV-0007" << qint64(8);
        QTest::newRow("binned number stays taken")
            << qint64(1) << QStringList() << QStringList{"INV-0001"} << "INV-0002" << qint64(3);
        // The padding is a minimum width: five digits are written in full, not cut to four.
        QTest::newRow("wider than padding")
            << qint64(12345) << QStringList() << QStringList() << "INV-12345" << qint64(12346);
    }
    void nextInvoiceNumber() {
        QFETCH(qint64, counter);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, binned);
        QFETCH(QString, answer);
        QFETCH(qint64, counterAfter);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([&](Database& db) {
            db.settings.nextInvoiceNumber = counter;
            for (const QString& number : existing)
                db.invoices.append(numbered(number));
            for (const QString& number : binned)
                db.bin.append(BinItem::create(BinKind::invoice, number, {}, "{}"));
        });
        // The call with false is a preview and must come first: it gives the same answer as the
        // consuming call after it but leaves the counter where it was.
        QCOMPARE(Numbering::nextInvoiceNumber(store, false), answer);
        QCOMPARE(store.db().settings.nextInvoiceNumber, counter);
        QCOMPARE(Numbering::nextInvoiceNumber(store, true), answer);
        QCOMPARE(store.db().settings.nextInvoiceNumber, counterAfter);
    }

    void consumingSkipsTakenNumbersNextTime() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.nextInvoiceNumber = 5;
            for (const char* n : {"INV-0005", "INV-0006", "INV-0008"})
                db.invoices.append(numbered(QString::fromLatin1(n)));
        });
        QCOMPARE(Numbering::nextInvoiceNumber(store, true), QStringLiteral("INV-0007"));
        // The first call left the counter at 8. INV-0008 exists, so the second call moves on to 9.
        QCOMPARE(Numbering::nextInvoiceNumber(store, true), QStringLiteral("INV-0009"));
    }

    void quoteNumbersUseTheInvoicePadding() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.numberPadding = 3;
            Quote quote = Quote::create();
            quote.number = QStringLiteral("Q-001");
            db.quotes.append(quote);
        });
        // The width of three comes from the general settings, not from the quote settings. Q-001
        // is taken, so Q-002 is given and the quote counter ends at 3.
        QCOMPARE(Numbering::nextQuoteNumber(store, true), QStringLiteral("Q-002"));
        QCOMPARE(store.db().quoteSettings.nextNumber, qint64(3));
    }

    void duplicates() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice a = numbered(QStringLiteral("INV-0003"));
        // Equal to the number of a once trimmed and compared without case, so the two are
        // duplicates of each other. The two blank numbers below also match after trimming, yet a
        // blank number is not reported as a duplicate.
        Invoice b = numbered(QStringLiteral(" inv-0003 "));
        Invoice blank1 = numbered(QStringLiteral(" "));
        Invoice blank2 = numbered(QString());
        Invoice voided = numbered(QStringLiteral("INV-0009"));
        voided.voided = true;
        store.update([&](Database& db) {
            db.invoices = {a, b, blank1, blank2, voided};
            db.bin.append(BinItem::create(BinKind::invoice, QStringLiteral("INV-0004"), {}, "{}"));
        });
        QVERIFY(Numbering::isDuplicate(store.db(), a));
        QVERIFY(Numbering::isDuplicate(store.db(), b));
        QVERIFY(!Numbering::isDuplicate(store.db(), blank1));
        QVERIFY(!Numbering::isDuplicate(store.db(), blank2));
        // A new invoice with its own id that is not in the store. It still clashes, because a
        // voided invoice keeps its number in use.
        Invoice againVoided = numbered(QStringLiteral("INV-0009"));
        QVERIFY(Numbering::isDuplicate(store.db(), againVoided));
        QVERIFY(!Numbering::isDuplicate(store.db(), voided)); // itself only
        // This differs from nextInvoiceNumber, which does treat a binned number as taken.
        QVERIFY(!Numbering::isDuplicate(store.db(),
                                        numbered(QStringLiteral("INV-0004")))); // the bin is not a duplicate
    }

    void projectNumbering() {
        FreshDataDir dir;
        Store store{dir.options()};
        Database db = store.db();
        db.projects = {projectAt(QStringLiteral("third"), std::nullopt, march(3)),
                       projectAt(QStringLiteral("first"), std::nullopt, march(1)),
                       projectAt(QStringLiteral("taken"), QStringLiteral("P-0002"), march(5)),
                       projectAt(QStringLiteral("second"), std::nullopt, march(2))};
        // No call to numberProjects follows: the update itself numbers the new projects. By
        // creation date, first gets 1, second finds 2 taken and gets 3, and third gets 4, which
        // leaves the counter at 5.
        store.update([&](Database& current) { current = db; });
        // Gives an empty string for a missing project or number, so the comparison fails with a
        // readable message instead of reading an empty optional.
        auto numberOf = [&](const QString& name) {
            for (const Project& p : store.db().projects)
                if (p.name == name)
                    return p.number.value_or(QString());
            return QString();
        };
        QCOMPARE(numberOf(QStringLiteral("first")), QStringLiteral("P-0001"));
        QCOMPARE(numberOf(QStringLiteral("second")), QStringLiteral("P-0003"));
        QCOMPARE(numberOf(QStringLiteral("third")), QStringLiteral("P-0004"));
        QCOMPARE(store.db().studio.nextProjectNumber, qint64(5));

        // A repeated number: the first in stored order keeps it.
        store.update([](Database& db) { db.projects[1].number = QStringLiteral("P-0004"); });
        QCOMPARE(store.db().projects[0].number, std::optional<QString>(QStringLiteral("P-0004")));
        // The project at index 1 gave up P-0001 for a number already held at index 0, so it gets
        // the counter's 5. The freed P-0001 is not handed out again.
        QCOMPARE(store.db().projects[1].number, std::optional<QString>(QStringLiteral("P-0005")));

        // An empty number alone does not renumber; numbers differing in case are distinct.
        store.update([](Database& db) {
            db.projects[1].number = QString();
            db.projects[2].number = QStringLiteral("p-0004");
        });
        QCOMPARE(store.db().projects[1].number, std::optional<QString>(QString()));
        QCOMPARE(store.db().projects[2].number, std::optional<QString>(QStringLiteral("p-0004")));
        // The update above left the blank number alone, so the counter is still at 6. The direct
        // call does fill it in, giving P-0006 and moving the counter by one.
        const qint64 counter = store.db().studio.nextProjectNumber;
        Numbering::numberProjects(store);
        QCOMPARE(store.db().projects[1].number, std::optional<QString>(QStringLiteral("P-0006")));
        QCOMPARE(store.db().studio.nextProjectNumber, counter + 1);

        // Nothing to number: no change.
        QSignalSpy changes(&store, &Store::changed);
        // The spy was attached after the earlier numbering, so it sees this call alone. With each
        // project numbered and no repeats, the store must not announce a change.
        Numbering::numberProjects(store);
        QVERIFY(changes.isEmpty());
    }
};

TAMREL_TEST(NumberingTest)

} // namespace NumberingTestFile
#include "NumberingTest.moc"
