/*
 * Checks that a currency code typed in lower case gives the same figures as the same code in upper
 * case. A small database with one part-paid invoice is built for each table row, differing only in
 * the spelling or absence of the codes, and the same expected values must then come out of the VAT
 * export, the project report, the dashboard and the finance figures. The expected values are fixed
 * texts and sums in pounds, so a row fails if its codes are taken for two currencies.
 */
#include "TestSupport.h"

#include "dashboard/core/DashboardFigures.h"
#include "invoicing/core/FinanceFigures.h"
#include "model/core/Database.h"
#include "reports/core/AccountingExport.h"
#include "reports/core/Reports.h"

#include <QTest>

namespace CurrencyCaseTestFile {

// Noon local time keeps the calendar day the same under a clock change of an hour.
QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime);
}

// One sent invoice of £100 net at 20 % in March 2025, £60 of it paid; the codes as the row gives
// them.
Database oneInvoice(const QString& home, const std::optional<QString>& invoiceCode) {
    Database db;
    db.settings.currencyCode = home;
    Client client = Client::create(QStringLiteral("Acme"));
    Project project = Project::create(QStringLiteral("Site"), client.id);
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-0001");
    invoice.clientId = client.id;
    invoice.projectId = project.id;
    invoice.issueDate = at(2025, 3, 10);
    invoice.dueDate = at(2025, 4, 9);
    invoice.sentAt = at(2025, 3, 10);
    invoice.currencyCode = invoiceCode;
    // One unit at 100 net with 20 % VAT is 120 gross; the payment of 60 below leaves 120 - 60 = 60
    // owed, the figure the dashboard and finance checks expect.
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, 100, 20)};
    invoice.payments = {InvoicePayment::create(60, PaymentMethod::bankTransfer, {}, at(2025, 3, 20))};
    db.clients = {client};
    db.projects = {project};
    db.invoices = {invoice};
    return db;
}

class CurrencyCaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A code typed in another case is the same pounds on every screen and in every export: one group, the UK
    // boxes, profit and margin, nothing "in another currency".
    void oneInvoiceOneAnswer_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<std::optional<QString>>("invoiceCode");
        QTest::newRow("gbp invoice, GBP home") << "GBP" << std::optional<QString>(QStringLiteral("gbp"));
        QTest::newRow("GBP invoice, gbp home") << "gbp" << std::optional<QString>(QStringLiteral("GBP"));
        // Without a code of its own the invoice counts in the home currency, so the lower-case
        // home code alone must still lead to the pound sign and to "GBP".
        QTest::newRow("gbp home, no code of its own") << "gbp" << std::optional<QString>();
        QTest::newRow("same case") << "GBP" << std::optional<QString>(QStringLiteral("GBP"));
    }
    void oneInvoiceOneAnswer() {
        QFETCH(QString, home);
        QFETCH(std::optional<QString>, invoiceCode);
        const Database db = oneInvoice(home, invoiceCode);
        const ReportRange march{at(2025, 3, 1), at(2025, 4, 1)};

        // VAT summary: the UK boxes, nothing set apart.
        const AccountingExport::VatPreview preview =
            AccountingExport::vatPreview(db, march, VATBasis::invoice);
        // One row for the rate, then two boxes. Any further row, such as a second group for the
        // other spelling, breaks this count.
        QCOMPARE(preview.rows.size(), 3);
        QCOMPARE(preview.rows.at(0),
                 std::pair(QStringLiteral("20% sales"), QStringLiteral("£100.00 net \u00b7 £20.00 VAT")));
        QCOMPARE(preview.rows.at(1),
                 std::pair(QStringLiteral("Box 1 \u2013 VAT due on sales"), QStringLiteral("£20.00")));
        QCOMPARE(preview.rows.at(2),
                 std::pair(QStringLiteral("Box 6 \u2013 Total sales excluding VAT"), QStringLiteral("£100")));
        QVERIFY(preview.otherRows.isEmpty());
        const AccountingExport::Files vatFile =
            AccountingExport::files(db, ExportFormat::vat, march, VATBasis::invoice);
        QVERIFY(vatFile.texts.value(0).contains(QStringLiteral("Box 1 \u2013 VAT due on sales,,20.00")));
        QVERIFY(!vatFile.texts.value(0).contains(QStringLiteral("Sales in ")));
        QCOMPARE(AccountingExport::invoicesText(db, db.invoices.toList()),
                 QStringLiteral("1 (£120.00 inc. VAT)"));

        // Reports: invoiced at home, so profit and margin are shown.
        const QList<ReportRow> rows = Reports::rows(db, march.start, march.end, ReportGrouping::projects);
        QCOMPARE(rows.size(), 1);
        // Invoiced is the net 100, not the 120 with VAT or the 60 already paid. The database is
        // given no time or costs, so profit is the same 100 and margin 100 / 100 = 100 %.
        QCOMPARE(rows.first().invoiced, 100.0);
        QVERIFY(rows.first().invoicedElsewhere.isEmpty());
        QCOMPARE(Reports::profitText(rows.first(), home), std::optional<QString>(QStringLiteral("£100.00")));
        QCOMPARE(Reports::marginText(rows.first()), std::optional<QString>(QStringLiteral("100%")));
        const QList<Reports::Tile> tiles = Reports::tiles(Reports::total(rows), db.settings);
        QCOMPARE(tiles.at(2).value, QStringLiteral("£100.00"));
        QVERIFY(!tiles.at(2).extra);
        QCOMPARE(tiles.at(3).value, QStringLiteral("£100.00"));

        // Overview: owed in one sum.
        const DashboardFigures overview = DashboardFigures::compute(db, at(2025, 3, 25));
        QCOMPARE(overview.owedTotals.text(), QStringLiteral("£60.00"));
        QVERIFY(!overview.owedTotals.othersText());

        // Finance: one currency to show, the payment counted in it.
        const FinanceFigures::Figures finance = FinanceFigures::figures(db, at(2025, 3, 25), std::nullopt);
        // Both spellings must end as the one upper-case code; in the rows with a "gbp" home the
        // result therefore differs from the stored setting.
        QCOMPARE(finance.currencies, QStringList{QStringLiteral("GBP")});
        QCOMPARE(finance.currency, QStringLiteral("GBP"));
        QCOMPARE(finance.incomeThisMonth.text(), QStringLiteral("£60.00"));
        QCOMPARE(finance.owedTotals.text(), QStringLiteral("£60.00"));
        // The last month is that of the 25 March passed in, so it holds the 60 paid on 20 March.
        QCOMPARE(finance.months.last().amount, 60.0);
    }
};

TAMREL_TEST(CurrencyCaseTest)

} // namespace CurrencyCaseTestFile
#include "CurrencyCaseTest.moc"
