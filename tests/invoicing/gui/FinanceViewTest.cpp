#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "invoicing/gui/AgingView.h"
#include "invoicing/gui/FinanceView.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/StatTile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace FinanceViewTestFile {

Invoice paidInvoice(double amount, const QDateTime& on, const QString& currency = {},
                    std::optional<QUuid> clientId = std::nullopt) {
    Invoice invoice = Invoice::create();
    invoice.number = QStringLiteral("INV-") + QString::number(qint64(amount));
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, amount, 0)};
    invoice.issueDate = on;
    invoice.dueDate = on;
    invoice.sentAt = on;
    invoice.clientId = clientId;
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    invoice.payments = {InvoicePayment{QUuid::createUuid(), on, amount, PaymentMethod::bankTransfer, {}}};
    return invoice;
}

class FinanceViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void aNewWorkspace() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        FinanceView view(store, nav);
        QCOMPARE(view.tiles().size(), 4);
        QCOMPARE(view.tiles()[0]->value(), QStringLiteral("£0.00"));
        QCOMPARE(view.tiles()[0]->subtitle(), std::optional<QString>("0 unpaid invoices"));
        QCOMPARE(view.tiles()[1]->subtitle(), std::optional<QString>("0 invoices"));
        QVERIFY(!view.draftsNote());
        QVERIFY(!view.currencyPicker());
        QCOMPARE(view.incomeBars(), QList<double>(12, 0.0));
        QVERIFY(!view.revenueChart());
        QVERIFY(view.exportButton()->toolTip().endsWith(QStringLiteral("or a VAT summary")));
        Themes::apply(AppTheme::light);
        Shots::showAndLook(&view, {1100, 900}, QStringLiteral("finance-empty-light"), false,
                           QStringLiteral("Finance"));
        QVERIFY(Shots::findText(&view, QStringLiteral("No payments recorded this year yet.")));
        QVERIFY(Shots::findText(&view, QStringLiteral("Nothing yet.")));
    }

    // The charts show the figures' series: months, amounts and compact labels; picking another
    // currency changes the charts and client lists, not the tiles.
    void chartsShowTheFigures() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.clients.append(acme);
            db.invoices = {paidInvoice(1500, localTime(2025, 6, 2), {}, acme.id),
                           paidInvoice(12345, localTime(2025, 4, 2)),
                           paidInvoice(300, localTime(2025, 6, 3), QStringLiteral("USD"), acme.id)};
        });
        NavModel nav;
        FinanceView view(store, nav);
        const FinanceFigures::Figures& f = view.figures();
        QList<double> expected;
        for (const auto& month : f.months)
            expected << month.amount;
        QCOMPARE(view.incomeBars(), expected);
        QCOMPARE(view.incomeBars().last(), 1500.0);
        QCOMPARE(view.incomeMonths().size(), 12);
        QCOMPARE(view.incomeMonths().last(), QLocale().monthName(6, QLocale::ShortFormat));
        QVERIFY(view.incomeAxisLabels().contains(QStringLiteral("£0")));
        for (const QString& label : view.incomeAxisLabels())
            QVERIFY2(label.startsWith(QStringLiteral("£")), qPrintable(label));
        QCOMPARE(view.revenueClients(), (QStringList{"No client", "Acme"}));
        QCOMPARE(view.revenueBars(), (QList<double>{12345, 1500}));
        QCOMPARE(view.topClientNames(), (QStringList{"No client", "Acme"}));
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("£1,500.00"));
        QCOMPARE(view.tiles()[2]->extra(), std::optional<QString>("+ $300.00 USD"));

        QVERIFY(view.currencyPicker());
        QCOMPARE(view.currencyPicker()->count(), 2);
        view.pickCurrency(QStringLiteral("USD"));
        QCOMPARE(view.incomeBars().last(), 300.0);
        QCOMPARE(view.revenueClients(), QStringList{"Acme"});
        QVERIFY(view.incomeAxisLabels().contains(QStringLiteral("$0")));
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("£1,500.00"));
    }

    // An edit the figures don't read leaves the charts as they are; a renamed client and a new
    // payment show at once.
    void followsWhatItShows() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.clients.append(acme);
            db.invoices = {paidInvoice(1500, localTime(2025, 6, 2), {}, acme.id)};
        });
        NavModel nav;
        FinanceView view(store, nav);
        view.show();
        const QChartView* chart = view.incomeChart();
        store.update([](Database& db) { db.invoices[0].notes = QStringLiteral("Thanks"); });
        QCOMPARE(view.incomeChart(), chart);

        store.update([](Database& db) { db.clients[0].name = QStringLiteral("Acme Ltd"); });
        QCOMPARE(view.topClientNames(), QStringList{"Acme Ltd"});
        store.update([](Database& db) {
            db.invoices[0].payments.append(InvoicePayment::create(200, PaymentMethod::bankTransfer, {},
                                                                  localTime(2025, 6, 10)));
        });
        QCOMPARE(view.incomeBars().last(), 1700.0);
        QCOMPARE(view.topClientNames(), QStringList{"Acme Ltd"});
    }

    void theOverdueTileNeverExceedsOwed() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice zero = paidInvoice(100, localTime(2025, 5, 1));
        zero.payments.clear();
        zero.lines = {InvoiceLine::create(QStringLiteral("Goodwill"), 1, 0, 0)};
        Invoice unsent = paidInvoice(100, localTime(2025, 5, 1));
        unsent.sentAt.reset();
        unsent.payments.first().amount = 40;
        Invoice late = paidInvoice(100, localTime(2025, 5, 1));
        late.payments.clear();
        store.update([&](Database& db) { db.invoices = {zero, unsent, late}; });
        NavModel nav;
        FinanceView view(store, nav);
        QCOMPARE(view.tiles()[0]->subtitle(), std::optional<QString>("1 unpaid invoice"));
        QCOMPARE(view.tiles()[1]->subtitle(), std::optional<QString>("1 invoice"));
        QCOMPARE(view.tiles()[1]->value(), view.tiles()[0]->value());
    }

    void demoStudio_data() { Shots::themeRows(); }
    void demoStudio() {
        QFETCH(bool, dark);
        Themes::apply(dark ? AppTheme::dark : AppTheme::light);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;
        FinanceView view(store, nav);
        Shots::showAndLook(&view, {1100, 1300},
                           dark ? QStringLiteral("finance-dark") : QStringLiteral("finance-light"), dark,
                           QStringLiteral("Finance"));
        QVERIFY(!view.incomeBars().isEmpty());
        // The same number of overdue invoices in the tile and in the aging card's late rows.
        const auto* aging = view.findChild<AgingView*>();
        QVERIFY(aging);
        qsizetype late = 0;
        for (const auto& bucket : aging->buckets().mid(1))
            late += bucket.invoices.size();
        QCOMPARE(late, view.figures().overdue.size());
    }
};

TAMREL_TEST(FinanceViewTest)

} // namespace FinanceViewTestFile
#include "FinanceViewTest.moc"
