/*
 * Feeds small databases built in memory to FinanceFigures and compares the owed, overdue and draft
 * invoices, the income per period and currency, the monthly bars, the client totals and the texts
 * with values worked out by hand. The helpers invoiceOf, pay and workspace build the data, and the
 * current time is passed in as a fixed `now`, so no result depends on the day the tests run. The
 * home currency is GBP throughout, and amounts in other currencies have to stay apart from it.
 */
#include "TestSupport.h"

#include "invoicing/core/FinanceFigures.h"
#include "invoicing/core/Overdue.h"
#include "model/core/Database.h"

#include <QTest>

// Lets a test table hold an Invoice in a column and QFETCH read it back. The macro has to stand
// outside any namespace, which is why it comes before the one below.
Q_DECLARE_METATYPE(Invoice)
namespace FinanceFiguresTestFile {

// "Now" for every case: 15 June 2025 at noon.
const QDateTime now = localTime(2025, 6, 15);

// An invoice of one line worth `total`, issued and due as given, sent unless `sent` is false.
Invoice invoiceOf(double total, const QDateTime& due, bool sent = true, const QString& currency = {},
                  std::optional<QUuid> clientId = std::nullopt) {
    Invoice invoice = Invoice::create();
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, total, 0)};
    // Counted back from the due date: due on 1 July means issued, and if sent also sent, on 17
    // June.
    invoice.issueDate = due.addDays(-14);
    invoice.dueDate = due;
    if (sent)
        invoice.sentAt = invoice.issueDate;
    // Without a currency the invoice keeps what Invoice::create gave it, and the tests expect such
    // an invoice to count in pounds.
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    invoice.clientId = clientId;
    return invoice;
}

// Only adds the payment and changes nothing else on the invoice, so whether it is paid has to come
// out of its payments.
void pay(Invoice& invoice, double amount, const QDateTime& date) {
    invoice.payments.append(
        InvoicePayment{QUuid::createUuid(), date, amount, PaymentMethod::bankTransfer, {}});
}

// No client records are added, so the client totals can only be told apart by the ids on the
// invoices.
Database workspace(const QList<Invoice>& invoices) {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    db.invoices = RecordList<Invoice>(invoices);
    return db;
}

// Each test builds its own database and shares only the constant `now`, so the order they run in
// does not matter.
class FinanceFiguresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEmptyWorkspace() {
        // No currency is picked here, so the figures fall back to the home one.
        const FinanceFigures::Figures f = FinanceFigures::figures(workspace({}), now, std::nullopt);
        QVERIFY(f.owed.isEmpty());
        QVERIFY(f.overdue.isEmpty());
        QVERIFY(f.drafts.isEmpty());
        QCOMPARE(f.owedTotals.mainText(), QStringLiteral("£0.00"));
        QCOMPARE(f.incomeThisYear.text(), QStringLiteral("£0.00"));
        // The home currency is offered even when there is no invoice at all.
        QCOMPARE(f.currencies, QStringList{QStringLiteral("GBP")});
        QCOMPARE(f.months.size(), 12);
        for (const auto& month : f.months)
            QCOMPARE(month.amount, 0.0);
        // The twelve bars end with the current month: with `now` in June 2025 they run from July
        // 2024 to June 2025, each dated midnight on the first.
        QCOMPARE(f.months.first().month, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
        QCOMPARE(f.months.last().month, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
        QVERIFY(f.topClientsThisYear.isEmpty());
        QVERIFY(f.revenueByClient.isEmpty());
        // Zero takes the plural and one the singular.
        QCOMPARE(FinanceFigures::unpaidText(0), QStringLiteral("0 unpaid invoices"));
        QCOMPARE(FinanceFigures::overdueText(1), QStringLiteral("1 invoice"));
    }

    // Which invoices are owed and overdue: overdue is always a part of owed, so the Overdue tile
    // never shows more than "Owed to you".
    void owedAndOverdue_data() {
        QTest::addColumn<Invoice>("invoice");
        QTest::addColumn<bool>("owed");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("draft");

        const QDateTime past = localTime(2025, 6, 1);
        const QDateTime future = localTime(2025, 7, 1);
        QTest::newRow("sent, not yet due") << invoiceOf(100, future) << true << false << false;
        // Being overdue goes by the day, not the hour. This one was due at 00:01 and `now` is noon
        // of the same day, yet it is not overdue; the next row, due at 23:59 the evening before,
        // is.
        QTest::newRow("sent, due today")
            << invoiceOf(100, localTime(2025, 6, 15, 0, 1)) << true << false << false;
        QTest::newRow("sent, due yesterday")
            << invoiceOf(100, localTime(2025, 6, 14, 23, 59)) << true << true << false;
        Invoice paid = invoiceOf(100, past);
        pay(paid, 100, past);
        QTest::newRow("paid in full") << paid << false << false << false;
        // 100 less 99.99 leaves 0.01, which still counts as owed and overdue, so any allowance for
        // rounding has to stay below one cent.
        Invoice cent = invoiceOf(100, past);
        pay(cent, 99.99, past);
        QTest::newRow("one cent left") << cent << true << true << false;
        // There is nothing to pay, so the invoice is neither owed nor overdue although it was sent
        // and its due date has passed.
        QTest::newRow("sent for nothing, past due") << invoiceOf(0, past) << false << false << false;
        Invoice voided = invoiceOf(100, past);
        voided.voided = true;
        QTest::newRow("void") << voided << false << false << false;
        // Falls in none of the lists: without a sent date it is not owed, and with a payment on
        // it, it is no longer a draft.
        Invoice unsentPartPaid = invoiceOf(100, past, false);
        pay(unsentPartPaid, 40, past);
        QTest::newRow("never sent, part paid, past due") << unsentPartPaid << false << false << false;
        QTest::newRow("never sent, nothing paid") << invoiceOf(100, past, false) << false << false << true;
    }
    void owedAndOverdue() {
        QFETCH(Invoice, invoice);
        QFETCH(bool, owed);
        QFETCH(bool, overdue);
        QFETCH(bool, draft);
        const Database db = workspace({invoice});
        QCOMPARE(FinanceFigures::owed(db).size(), owed ? 1 : 0);
        QCOMPARE(FinanceFigures::overdue(db, now).size(), overdue ? 1 : 0);
        // The check on a single invoice has to agree with the list, so both are held to the same
        // flag.
        QCOMPARE(Overdue::isOverdue(invoice, now), overdue);
        QCOMPARE(FinanceFigures::drafts(db).size(), draft ? 1 : 0);
    }

    // Income per period and currency: never converted, void invoices counted nowhere, a payment
    // dated after today in the month and year but in no bar.
    void income_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QDateTime>("paidOn");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("thisMonth");
        QTest::addColumn<QString>("thisYear");
        QTest::addColumn<int>("bar"); // index of the bar holding it, -1: none
        QTest::addColumn<QStringList>("currencies");

        const QStringList home{QStringLiteral("GBP")};
        // Bar 11 is June 2025, the current month, and bar 0 is July 2024.
        QTest::newRow("this month") << "" << localTime(2025, 6, 2) << false << "£250.00"
                                    << "£250.00" << 11 << home;
        QTest::newRow("first instant of the month") << "" << localTime(2025, 6, 1, 0, 0) << false << "£250.00"
                                                    << "£250.00" << 11 << home;
        // One minute before June begins: out of this month, still in this year, and in the bar
        // before the last.
        QTest::newRow("last month") << "" << localTime(2025, 5, 31, 23, 59) << false << "£0.00"
                                    << "£250.00" << 10 << home;
        QTest::newRow("next month") << "" << localTime(2025, 7, 3) << false << "£250.00"
                                    << "£250.00" << -1 << home;
        // The bars reach back into the previous calendar year, so this payment has a bar but no
        // part in this year's income.
        QTest::newRow("last year, eleven months back") << "" << localTime(2024, 7, 10) << false << "£0.00"
                                                       << "£0.00" << 0 << home;
        // May 2024 lies before the first bar, July 2024.
        QTest::newRow("thirteen months back") << "" << localTime(2024, 5, 10) << false << "£0.00"
                                              << "£0.00" << -1 << home;
        QTest::newRow("void") << "" << localTime(2025, 6, 2) << true << "£0.00"
                              << "£0.00" << -1 << home;
        // The income texts show dollars as they are, while the bars stay empty because they hold
        // only the shown currency, here pounds.
        QTest::newRow("dollars") << "USD" << localTime(2025, 6, 2) << false << "$250.00 USD"
                                 << "$250.00 USD" << -1 << QStringList{"GBP", "USD"};
    }
    void income() {
        QFETCH(QString, currency);
        QFETCH(QDateTime, paidOn);
        QFETCH(bool, voided);
        QFETCH(QString, thisMonth);
        QFETCH(QString, thisYear);
        QFETCH(int, bar);
        QFETCH(QStringList, currencies);
        // Issued and due long before any of the payments, so a figure that went by the invoice's
        // dates instead of the payment's would come out wrong.
        Invoice invoice = invoiceOf(1000, localTime(2024, 1, 1), true, currency, testId(1));
        pay(invoice, 250, paidOn);
        // Set after the payment was added, so there is money on the invoice that must be left out.
        invoice.voided = voided;
        const FinanceFigures::Figures f = FinanceFigures::figures(workspace({invoice}), now, std::nullopt);
        QCOMPARE(f.incomeThisMonth.text(), thisMonth);
        QCOMPARE(f.incomeThisYear.text(), thisYear);
        QCOMPARE(f.currencies, currencies);
        // Goes through all twelve bars, so a payment counted twice or in the wrong month fails.
        // With -1 no index matches and every bar must be zero.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(f.months[i].amount, i == bar ? 250.0 : 0.0);
        // Home-currency payments of a live invoice reach the revenue list whatever their date.
        QCOMPARE(f.revenueByClient.size(), currency.isEmpty() && !voided ? 1 : 0);
    }

    void currenciesAndTheShownOne() {
        Invoice dollars = invoiceOf(100, now, true, QStringLiteral("USD"), testId(1));
        pay(dollars, 40, localTime(2025, 6, 3));
        Invoice euros = invoiceOf(100, now, true, QStringLiteral("EUR"), testId(2));
        pay(euros, 30, localTime(2025, 6, 4));
        Invoice pounds = invoiceOf(100, now, true, {}, testId(3));
        pay(pounds, 20, localTime(2025, 6, 5));
        // Has no payment, which keeps yen out of the currencies offered below.
        Invoice unpaidYen = invoiceOf(100, now, true, QStringLiteral("JPY"));
        Database db = workspace({dollars, euros, pounds, unpaidYen});
        // Home comes first and the others follow by code, although the dollar invoice was added
        // before the euro one.
        QCOMPARE(FinanceFigures::currencies(db), (QStringList{"GBP", "EUR", "USD"}));

        const FinanceFigures::Figures inEuros = FinanceFigures::figures(db, now, QStringLiteral("EUR"));
        QCOMPARE(inEuros.currency, QStringLiteral("EUR"));
        // Only the 30 euros count; the dollars and pounds paid in the same month are neither added
        // nor converted.
        QCOMPARE(inEuros.months.last().amount, 30.0);
        QCOMPARE(inEuros.revenueByClient.size(), 1);
        QCOMPARE(inEuros.revenueByClient.first().id, std::optional<QUuid>(testId(2)));
        // The tiles count every currency, whatever is shown.
        QCOMPARE(inEuros.incomeThisMonth.text(), QStringLiteral("£20.00 GBP + €30.00 EUR + $40.00 USD"));
        QCOMPARE(inEuros.incomeThisMonth.othersText(), std::optional<QString>("+ €30.00 EUR + $40.00 USD"));

        // Voiding the euro invoice: the picked currency is no longer offered, the home one shows.
        db.invoices.editById(euros.id)->voided = true;
        QCOMPARE(FinanceFigures::shownCurrency(db, QStringLiteral("EUR")), QStringLiteral("GBP"));
        // Yen was never offered, as its invoice is unpaid, so picking it falls back to the home
        // currency too.
        QCOMPARE(FinanceFigures::shownCurrency(db, QStringLiteral("JPY")), QStringLiteral("GBP"));
    }

    void owedTotalsKeepCurrenciesApart() {
        // 120 less the 20 paid leaves £100.00, overdue since May. The dollars are due in July, so
        // they appear among the owed totals but not the overdue ones.
        Invoice pounds = invoiceOf(120, localTime(2025, 5, 1));
        pay(pounds, 20, localTime(2025, 5, 2));
        const Invoice dollars = invoiceOf(300, localTime(2025, 7, 1), true, QStringLiteral("USD"));
        const FinanceFigures::Figures f =
            FinanceFigures::figures(workspace({pounds, dollars}), now, std::nullopt);
        QCOMPARE(f.owedTotals.mainText(), QStringLiteral("£100.00"));
        QCOMPARE(f.owedTotals.othersText(), std::optional<QString>("+ $300.00 USD"));
        QCOMPARE(f.overdueTotals.text(), QStringLiteral("£100.00"));
        // With no other currency there is no text at all, not an empty one.
        QCOMPARE(f.overdueTotals.othersText(), std::nullopt);
    }

    void draftsNote() {
        const Invoice a = invoiceOf(120, now, false);
        const Invoice b = invoiceOf(1330, now, false);
        const Database db = workspace({a, b});
        QCOMPARE(FinanceFigures::draftsNote(1, FinanceFigures::totals(db, {a})),
                 QStringLiteral("1 draft invoice waiting to be sent (£120.00)."));
        // Adds up both drafts, 120 + 1330 = 1450, and takes the list from drafts itself.
        QCOMPARE(FinanceFigures::draftsNote(2, FinanceFigures::totals(db, FinanceFigures::drafts(db))),
                 QStringLiteral("2 draft invoices waiting to be sent (£1,450.00)."));
    }

    void clientTotals() {
        // The invoices are worth 1000 each, but only what was paid counts. Over all time that
        // gives client 2 300 + 200 = 500, no client 50 + 75 = 125 and client 1 100; this year
        // client 2 drops to 200 and still leads.
        Invoice small = invoiceOf(1000, now, true, {}, testId(1));
        pay(small, 100, localTime(2025, 2, 1));
        Invoice big = invoiceOf(1000, now, true, {}, testId(2));
        pay(big, 300, localTime(2024, 2, 1)); // last year: revenue, not this year's top
        pay(big, 200, localTime(2025, 3, 1));
        Invoice noClient = invoiceOf(1000, now);
        pay(noClient, 50, localTime(2025, 4, 1));
        Invoice noClientToo = invoiceOf(1000, now);
        pay(noClientToo, 75, localTime(2025, 4, 2));
        const FinanceFigures::Figures f =
            FinanceFigures::figures(workspace({small, big, noClient, noClientToo}), now, std::nullopt);
        // Four invoices but three groups, largest first.
        QCOMPARE(f.revenueByClient.size(), 3);
        QCOMPARE(f.revenueByClient[0].id, std::optional<QUuid>(testId(2)));
        QCOMPARE(f.revenueByClient[0].total, 500.0);
        QCOMPARE(f.revenueByClient[1].id, std::nullopt); // every client-less payment in one group
        QCOMPARE(f.revenueByClient[1].total, 125.0);
        QCOMPARE(f.topClientsThisYear[0].id, std::optional<QUuid>(testId(2)));
        QCOMPARE(f.topClientsThisYear[0].total, 200.0);
        QCOMPARE(f.topClientsThisYear[1].total, 125.0);
    }

    // Below 1000 the amount is cut, not rounded, so 999.99 gives £999 and not £1k. From 1000 on it
    // is given in thousands, rounded to one decimal but written with two: 2250 is 2.25, rounds to
    // 2.3 and reads £2.30k, and 12345 reads £12.30k. Whole thousands have no decimals.
    void compact_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0.0 << "£0";
        QTest::newRow("750.8") << 750.8 << "£750";
        QTest::newRow("999.99") << 999.99 << "£999";
        QTest::newRow("1000") << 1000.0 << "£1k";
        QTest::newRow("1500") << 1500.0 << "£1.50k";
        QTest::newRow("2250") << 2250.0 << "£2.30k";
        QTest::newRow("12000") << 12000.0 << "£12k";
        QTest::newRow("12345") << 12345.0 << "£12.30k";
    }
    void compact() {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(FinanceFigures::compact(value, QStringLiteral("GBP")), label);
    }
};

TAMREL_TEST(FinanceFiguresTest)

} // namespace FinanceFiguresTestFile
#include "FinanceFiguresTest.moc"
