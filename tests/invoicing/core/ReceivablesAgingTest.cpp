/*
 * Checks how unpaid invoices are sorted into five groups by days late, and how a group's total is
 * written. sentInvoice builds an invoice a given number of days past due, measured from a fixed
 * moment, and the tests hand lists of these to ReceivablesAging::buckets. The last test passes in
 * what FinanceFigures::owed returns and compares the late groups with FinanceFigures::overdue, so
 * that both ways of finding late invoices must give the same count and sum.
 */
#include "TestSupport.h"

#include "invoicing/core/FinanceFigures.h"
#include "invoicing/core/ReceivablesAging.h"
#include "model/core/Database.h"

#include <QTest>

namespace ReceivablesAgingTestFile {

const QDateTime now = localTime(2025, 6, 15, 9);

Invoice sentInvoice(double total, int daysLate, const QString& currency = {}) {
    Invoice invoice = Invoice::create();
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, total, 0)};
    // Due at 18:00 while now is 09:00, so lateness has to be counted in calendar days. With
    // daysLate 1 the invoice fell due on 14 June at 18:00, 15 hours before now, yet it must land
    // in the 1–30 group.
    invoice.dueDate = localTime(2025, 6, 15, 18).addDays(-daysLate);
    invoice.issueDate = invoice.dueDate.addDays(-14);
    invoice.sentAt = invoice.issueDate;
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    return invoice;
}

class ReceivablesAgingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyBucketsStillShow() {
        const auto buckets = ReceivablesAging::buckets({}, QStringLiteral("GBP"), now);
        // With no invoices at all, the five groups are still returned, in order and with zero
        // amounts.
        QCOMPARE(buckets.size(), 5);
        QStringList labels;
        for (const auto& bucket : buckets) {
            labels << bucket.label;
            QVERIFY(bucket.invoices.isEmpty());
            QCOMPARE(bucket.amount.text(), QStringLiteral("£0.00"));
            QVERIFY(!bucket.alarming());
        }
        QCOMPARE(labels, (QStringList{"Not yet due", "1–30 days late", "31–60 days late", "61–90 days late",
                                      "90+ days late"}));
    }

    void boundaries_data() {
        QTest::addColumn<int>("daysLate");
        QTest::addColumn<int>("bucket");
        // A negative number puts the due date in the future: -7 gives 22 June.
        QTest::newRow("due next week") << -7 << 0;
        QTest::newRow("due today") << 0 << 0;
        QTest::newRow("1 day") << 1 << 1;
        QTest::newRow("30 days") << 30 << 1;
        QTest::newRow("31 days") << 31 << 2;
        QTest::newRow("60 days") << 60 << 2;
        QTest::newRow("61 days") << 61 << 3;
        QTest::newRow("90 days") << 90 << 3;
        QTest::newRow("91 days") << 91 << 4;
        QTest::newRow("three years") << 1100 << 4;
    }
    void boundaries() {
        QFETCH(int, daysLate);
        QFETCH(int, bucket);
        const auto buckets =
            ReceivablesAging::buckets({sentInvoice(100, daysLate)}, QStringLiteral("GBP"), now);
        for (int i = 0; i < buckets.size(); ++i) {
            // Looking at all the groups proves that the invoice is in the expected one and not in
            // a second one too.
            QCOMPARE(buckets[i].invoices.size(), i == bucket ? 1 : 0);
            // Only a late bucket holding an invoice is red.
            QCOMPARE(buckets[i].alarming(), i == bucket && bucket > 0);
        }
        QCOMPARE(buckets[bucket].amount.text(), QStringLiteral("£100.00"));
    }

    void currenciesStayApart() {
        const auto buckets = ReceivablesAging::buckets(
            {sentInvoice(100, 5), sentInvoice(40, 6, QStringLiteral("USD"))}, QStringLiteral("GBP"), now);
        QCOMPARE(buckets[1].invoices.size(), 2);
        // With two currencies in one group the sums are listed side by side, with codes added; a
        // single currency shows just its symbol.
        QCOMPARE(buckets[1].amount.text(), QStringLiteral("£100.00 GBP + $40.00 USD"));
    }

    // The late rows hold exactly the overdue invoices, so the card and the Overdue tile agree.
    void lateRowsAreTheOverdueInvoices() {
        // 100 less the 30 paid leaves 70 owing, 40 days late.
        Invoice partPaid = sentInvoice(100, 40);
        partPaid.payments = {InvoicePayment{QUuid::createUuid(), now, 30, PaymentMethod::card, {}}};
        Database db;
        // Late and owing are 20, 70 and 5, which makes three invoices and 95. The 10 is due today,
        // so it is not late, and the invoice for 0 owes nothing although its date passed 50 days
        // ago.
        db.invoices = {sentInvoice(10, 0), sentInvoice(20, 3), partPaid, sentInvoice(0, 50),
                       sentInvoice(5, 95)};
        const auto buckets = ReceivablesAging::buckets(FinanceFigures::owed(db), QStringLiteral("GBP"), now);
        qsizetype late = 0;
        double lateAmount = 0;
        // Skips the first group, "Not yet due", which holds the 10.
        for (const auto& bucket : buckets.mid(1)) {
            late += bucket.invoices.size();
            lateAmount += bucket.amount.byCurrency.value(QStringLiteral("GBP"));
        }
        const QList<Invoice> overdue = FinanceFigures::overdue(db, now);
        QCOMPARE(late, overdue.size());
        QCOMPARE(late, 3);
        QCOMPARE(lateAmount, FinanceFigures::balances(db, overdue).byCurrency.value(QStringLiteral("GBP")));
        QCOMPARE(lateAmount, 95.0);
    }
};

TAMREL_TEST(ReceivablesAgingTest)

} // namespace ReceivablesAgingTestFile
#include "ReceivablesAgingTest.moc"
