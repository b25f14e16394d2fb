/*
 * Checks how PaymentSplit::schedule turns a budget, a pattern such as "30/70", a start and an
 * optional end into payments. Every payment but the last gets its percentage rounded to the cent,
 * and the last takes what remains, so the sum equals the budget. The table-driven test covers
 * amounts and labels, including patterns with unusable pieces, and two further tests cover how due
 * dates spread between start and end. The last one pins the patterns on offer.
 */
#include "TestSupport.h"

#include "projects/core/PaymentSplit.h"

#include <QTest>

namespace PaymentSplitTestFile {

// Splitting a budget by a pattern: amounts to the cent, labels and due dates.
class PaymentSplitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schedule_data() {
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QStringList>("labels");
        const QStringList two{QStringLiteral("Deposit"), QStringLiteral("Final payment")};
        const QStringList one{QStringLiteral("Payment in full")};
        QTest::newRow("50/50") << 1000.0 << "50/50" << QList<double>{500, 500} << two;
        QTest::newRow("30/70") << 1000.0 << "30/70" << QList<double>{300, 700} << two;
        // Half of 1000.01 is 500.005, which goes up to 500.01 and leaves 500.00 for the last
        // payment.
        QTest::newRow("half a cent rounds away from zero")
            << 1000.01 << "50/50" << QList<double>{500.01, 500.00} << two;
        QTest::newRow("five cents") << 0.05 << "50/50" << QList<double>{0.03, 0.02} << two;
        // 33.3 % of 999.99 is 332.997, so 333.00 twice, and 333.99 remains. Rounding the last
        // share by itself would give 334.00 and a cent too much in total.
        QTest::newRow("thirds") << 999.99 << "33.3/33.3/33.4" << QList<double>{333.00, 333.00, 333.99}
                                << QStringList{QStringLiteral("Deposit"), QStringLiteral("Stage 2"),
                                               QStringLiteral("Final payment")};
        // The last share's own number has no effect: after 600 only 400 remains.
        QTest::newRow("more than 100 %") << 1000.0 << "60/60" << QList<double>{600, 400} << two;
        QTest::newRow("last takes a negative remainder")
            << 1000.0 << "80/40/10" << QList<double>{800, 400, -200}
            << QStringList{QStringLiteral("Deposit"), QStringLiteral("Stage 2"),
                           QStringLiteral("Final payment")};
        QTest::newRow("in full") << 1234.5 << "100" << QList<double>{1234.5} << one;
        // A single payment is also the last one, so it takes the whole budget whatever its number
        // says.
        QTest::newRow("one share other than 100") << 1000.0 << "80" << QList<double>{1000} << one;
        QTest::newRow("letters") << 1000.0 << "half/half" << QList<double>{} << QStringList{};
        QTest::newRow("empty") << 1000.0 << "" << QList<double>{} << QStringList{};
        QTest::newRow("empty piece dropped") << 1000.0 << "50//50" << QList<double>{500, 500} << two;
        // Only the second 50 survives, and as a lone piece it becomes a payment in full of 1000,
        // not a half.
        QTest::newRow("space before a piece drops it") << 1000.0 << " 50/50" << QList<double>{1000} << one;
        QTest::newRow("percent sign drops the piece") << 1000.0 << "50%/50" << QList<double>{1000} << one;
        QTest::newRow("not a number") << 1000.0 << "nan/inf" << QList<double>{} << QStringList{};
    }
    void schedule() {
        QFETCH(double, budget);
        QFETCH(QString, pattern);
        QFETCH(QList<double>, amounts);
        QFETCH(QStringList, labels);
        const QDateTime start = localTime(2026, 3, 1, 9);
        const auto payments = PaymentSplit::schedule(budget, pattern, start, localTime(2026, 3, 31, 9));
        // A failed QCOMPARE leaves the function, so the loop never indexes past the expected
        // lists.
        QCOMPARE(payments.size(), amounts.size());
        double sum = 0;
        for (qsizetype i = 0; i < payments.size(); ++i) {
            // QCOMPARE allows doubles a tiny relative difference, which a remainder found by
            // subtraction may need.
            QCOMPARE(payments[i].amount, amounts[i]);
            QCOMPARE(payments[i].label, labels[i]);
            QVERIFY(!payments[i].id.isNull());
            QVERIFY(!payments[i].invoiceId);
            QVERIFY(!payments[i].taxShares);
            sum += payments[i].amount;
        }
        // Compared in whole cents, since adding doubles can drift. An unusable pattern yields no
        // payments and so has no sum to match.
        if (!payments.isEmpty())
            QCOMPARE(qRound64(sum * 100), qRound64(budget * 100));
    }

    void dueDatesRunFromStartToEnd() {
        const QDateTime start = localTime(2026, 3, 1, 9);
        const QDateTime end = localTime(2026, 3, 31, 9);
        const auto two = PaymentSplit::schedule(1000, QStringLiteral("50/50"), start, end);
        QCOMPARE(two[0].dueDate, start);
        QCOMPARE(two[1].dueDate, end);
        // In full: due at the start even with an end.
        QCOMPARE(PaymentSplit::schedule(1000, QStringLiteral("100"), start, end).first().dueDate, start);
    }

    void withoutAnEndThirtyDaysPerPayment() {
        const QDateTime start = localTime(2026, 1, 10, 9);
        // Four payments without an end give 4 × 30 = 120 days, and the last one falls on day 120,
        // not on day 90.
        const auto four = PaymentSplit::schedule(100, QStringLiteral("25/25/25/25"), start, std::nullopt);
        QCOMPARE(four.size(), 4);
        const QDateTime end = localTime(2026, 5, 10, 9); // 120 calendar days on
        QCOMPARE(four[3].dueDate, end);
        // Taken from the two local times instead of 120 × 86400, because a clock change in between
        // makes the span an hour shorter or longer. Four payments leave three gaps, so they stand
        // about 40 days apart.
        const qint64 span = start.secsTo(end);
        QCOMPARE(four[0].dueDate, start);
        QCOMPARE(start.secsTo(four[1].dueDate), span / 3);
        QCOMPARE(start.secsTo(four[2].dueDate), span * 2 / 3);
        for (const auto& payment : four)
            QCOMPARE(payment.amount, 25.0);
    }

    void offeredPatterns() {
        // The order is part of the check, as the lists are compared entry by entry.
        QCOMPARE(PaymentSplit::patterns(),
                 (QStringList{QStringLiteral("100"), QStringLiteral("50/50"), QStringLiteral("30/70"),
                              QStringLiteral("25/25/25/25")}));
    }
};

TAMREL_TEST(PaymentSplitTest)

} // namespace PaymentSplitTestFile
#include "PaymentSplitTest.moc"
