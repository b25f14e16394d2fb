/*
 * Checks that sent documents keep the tax name and currency they went out with while drafts follow
 * the settings, and that exports, tax summaries, reports and reminders never add different
 * currencies together. taxesAndCurrencies runs the groups in order. The first works on its own
 * settings and invoices, the next three share one fixture with a GBP and an AUD invoice, and the
 * last uses the run's store and puts its currency back. The third group to receive the fixture
 * changes it, so it must stay behind the other two.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "integrations/core/Reminders.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Expense.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "quotes/core/Quotes.h"
#include "reports/core/AccountingExport.h"
#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"
#include "reports/core/Reports.h"
#include "store/core/Store.h"

namespace StudioChecks {

namespace {
// The fixture of the currency checks: a workspace whose sent invoices went out in two currencies.
struct MoneyTwoCurrencies {
    // Midnight on the day the fixture is built around; from and to lie one day either side of it.
    QDateTime d;
    QDateTime from;
    QDateTime to;
    // Its home currency is AUD, although its first invoice was fixed in GBP.
    Database y;
    // The invoices the export picked for that window. It is a list of its own, so later changes to
    // the database do not reach it.
    QList<Invoice> l;
};

void moneyTaxNames(StudioRun& run) {
    Database x;
    // A reference into x, so each change to s also changes what x uses when it fixes names on its
    // sent documents. The steps below build on one another.
    Settings& s = x.settings;
    // Nothing is set yet, so this also pins down that fresh settings start in GBP.
    run.check(QStringLiteral("tax: GBP is VAT"),
              TaxName::tax(s) == QStringLiteral("VAT") && TaxName::isUKVAT(s));
    s.currencyCode = QStringLiteral("NZD");
    run.check(QStringLiteral("tax: NZD is GST"),
              TaxName::tax(s) == QStringLiteral("GST") && !TaxName::isUKVAT(s));
    s.currencyCode = QStringLiteral("USD");
    run.check(QStringLiteral("tax: USD is sales tax, mid-sentence lower case"),
              TaxName::tax(s) == QStringLiteral("Sales tax") &&
                  TaxName::taxWord(s) == QStringLiteral("sales tax"));
    // From here to the reset below the currency is AUD, so GST is the fallback name. A tax name of
    // only spaces must count as not set.
    s.currencyCode = QStringLiteral("AUD");
    s.taxName = QStringLiteral("  ");
    run.check(QStringLiteral("tax: blank setting falls back to the currency"),
              TaxName::tax(s) == QStringLiteral("GST"));
    s.taxName = QStringLiteral("IVA");
    run.check(QStringLiteral("tax: typed name wins"), TaxName::tax(s) == QStringLiteral("IVA"));

    // Without this the invoice would be fixed with "IVA" instead of the GST that goes with AUD.
    s.taxName.reset();
    Invoice a = Invoice::create();
    a.sentAt = Clock::now();
    const Invoice b = Invoice::create();
    x.invoices = {a, b};
    // Only the first invoice has a sentAt, so only that one is fixed, with GST and AUD. The name
    // is then set to VAT, which the draft must pick up and the sent invoice must ignore.
    x.fixTaxNamesOnSentDocuments();
    s.taxName = QStringLiteral("VAT");
    run.check(QStringLiteral("tax: sent invoice keeps its name"),
              x.invoices.at(0).tax(s) == QStringLiteral("GST"));
    run.check(QStringLiteral("tax: draft follows the setting"),
              x.invoices.at(1).tax(s) == QStringLiteral("VAT"));

    const QDateTime now = Clock::now();
    // One line of sales: a rate of 15, a net of 100 and tax of 15. The file must use the given tax
    // name in its heading and leave out the numbered UK boxes.
    const QString gst = AccountingExport::vatCSV({VATLine{15, 100, 15}}, now, DayRules::adding(now, 1),
                                                 VATBasis::invoice, QStringLiteral("GST"), false, false, {});
    run.check(QStringLiteral("tax: GST summary has no UK boxes"),
              gst.contains(QStringLiteral("GST on sales")) && !gst.contains(QStringLiteral("Box 1")) &&
                  gst.startsWith(QStringLiteral("GST rate")));
    run.check(QStringLiteral("tax: expense label follows the name"),
              label(ExpenseVATTreatment::chargeVAT, QStringLiteral("GST")) == QStringLiteral("Charge GST"));

    Settings s1;
    run.check(QStringLiteral("bank: GBP has a sort code"),
              TaxName::branchCodeLabel(s1) == QStringLiteral("Sort code"));
    s1.currencyCode = QStringLiteral("AUD");
    run.check(QStringLiteral("bank: AUD has a BSB"), TaxName::branchCodeLabel(s1) == QStringLiteral("BSB"));
    // Left on NZD for the branch code check further down; s2 goes through its own currencies in
    // between.
    s1.currencyCode = QStringLiteral("NZD");

    Settings s2;
    // Holds s2 by reference, so changing its currency below changes the names this gives. The same
    // rate can have a different name in each country: 0 is "Zero Rated Income" in the UK and "GST
    // Free Income" in Australia.
    const auto xero = [&s2](double rate) {
        return AccountingExport::xeroTaxType(rate, TaxName::tax(s2), s2.currencyCode);
    };
    run.check(QStringLiteral("xero: UK names"), xero(20) == QStringLiteral("20% (VAT on Income)") &&
                                                    xero(0) == QStringLiteral("Zero Rated Income"));
    s2.currencyCode = QStringLiteral("AUD");
    run.check(QStringLiteral("xero: Australian names"),
              xero(10) == QStringLiteral("GST on Income") && xero(0) == QStringLiteral("GST Free Income"));
    s2.currencyCode = QStringLiteral("NZD");
    run.check(QStringLiteral("xero: New Zealand names"), xero(15) == QStringLiteral("15% GST on Income"));
    // Here the label must be empty rather than blank text, and the example account number starts
    // with the bank part itself.
    run.check(QStringLiteral("bank: NZD has no separate code"),
              !TaxName::branchCodeLabel(s1) &&
                  TaxName::accountNumberExample(s1).contains(QStringLiteral("12-3456")));

    // Both currencies print the same "$1,234.50", so the amount alone does not tell them apart;
    // totals that mix currencies add the code.
    run.check(QStringLiteral("money: NZD shows a plain $"),
              Fmt::money(1234.5, QStringLiteral("NZD")) == QStringLiteral("$1,234.50") &&
                  Fmt::money(1234.5, QStringLiteral("USD")) == QStringLiteral("$1,234.50"));
    run.check(QStringLiteral("money: GBP and EUR unchanged"),
              Fmt::money(1234.5, QStringLiteral("GBP")) == QStringLiteral("£1,234.50") &&
                  Fmt::money(1234.5, QStringLiteral("EUR")) == QStringLiteral("€1,234.50"));
    run.check(QStringLiteral("money: symbol beside fields"),
              Fmt::symbol(QStringLiteral("GBP")) == QStringLiteral("£") &&
                  Fmt::symbol(QStringLiteral("SEK")) == QStringLiteral("kr") &&
                  Fmt::symbol(QStringLiteral("ZAR")) == QStringLiteral("R"));

    // The setting has moved on to GBP, yet the sent invoice must still say AUD. This shows that
    // fixTaxNamesOnSentDocuments keeps the currency as well as the tax name.
    s.currencyCode = QStringLiteral("GBP");
    run.check(QStringLiteral("currency: sent invoice keeps the currency it went out in"),
              x.invoices.at(0).currency(s) == QStringLiteral("AUD"));
    run.check(QStringLiteral("currency: draft follows the setting"),
              x.invoices.at(1).currency(s) == QStringLiteral("GBP"));
}

// Sets run.reference to the fixture's day before making the invoices, and leaves it there for
// whatever runs next.
MoneyTwoCurrencies moneyFixture(StudioRun& run) {
    MoneyTwoCurrencies f;
    // 5 December is chosen well for the date checks: swapping day and month gives another valid
    // date, so 05/12/2026 and 12/05/2026 show clearly which order was used.
    f.d = QDateTime(QDate(2026, 12, 5), QTime(0, 0));
    f.from = DayRules::adding(f.d, -1);
    f.to = DayRules::adding(f.d, 1);
    run.reference = f.d;
    // The names are fixed once per invoice, with the currency switched in between. OLD-1 is fixed
    // while the settings are GBP and NEW-1 once they are AUD, and the second call must leave OLD-1
    // alone. One call at the end would fix both in AUD.
    f.y.invoices.append(run.made(QStringLiteral("OLD-1"), 100, 20));
    f.y.fixTaxNamesOnSentDocuments();
    f.y.settings.currencyCode = QStringLiteral("AUD");
    f.y.invoices.append(run.made(QStringLiteral("NEW-1"), 200, 10));
    f.y.fixTaxNamesOnSentDocuments();
    f.l = AccountingExport::invoices(f.y, f.from, f.to);
    return f;
}

void moneyExportDates(StudioRun& run, const MoneyTwoCurrencies& f) {
    run.check(QStringLiteral("export: day-first dates by default"),
              AccountingExport::exportDate(f.d, false) == QStringLiteral("05/12/2026"));
    // The order comes from the currency through monthFirst, while exportDate just obeys the flag,
    // so the two are checked separately.
    Settings usd;
    usd.currencyCode = QStringLiteral("USD");
    run.check(QStringLiteral("export: month-first dates for USD"),
              AccountingExport::monthFirst(usd) &&
                  AccountingExport::exportDate(f.d, true) == QStringLiteral("12/05/2026"));

    // The first three exports take the chosen invoices, but payments takes the window, so it has
    // rows only if the invoices carry payments inside it.
    const QList<std::pair<QString, QString>> files{
        {QStringLiteral("xero"), AccountingExport::xero(f.y, f.l)},
        {QStringLiteral("quickbooks"), AccountingExport::quickbooks(f.y, f.l)},
        {QStringLiteral("freeagent"), AccountingExport::freeagent(f.y, f.l)},
        {QStringLiteral("payments"), AccountingExport::payments(f.y, f.from, f.to)}};
    for (const auto& [word, text] : files) {
        // Each row is examined alone, because the whole file rightly contains both currencies.
        const QString oldRow = StudioRun::row(text, QStringLiteral("OLD-1"));
        const QString newRow = StudioRun::row(text, QStringLiteral("NEW-1"));
        run.check(QStringLiteral("export: ") + word + QStringLiteral(" uses each invoice's own currency"),
                  oldRow.contains(QStringLiteral("GBP")) && !oldRow.contains(QStringLiteral("AUD")) &&
                      newRow.contains(QStringLiteral("AUD")) && !newRow.contains(QStringLiteral("GBP")));
    }
}

// Returns the amounts as a list so that one comparison catches a missing or extra line as well as
// a wrong figure.
QList<double> moneyNets(const QList<VATLine>& lines) {
    QList<double> out;
    for (const VATLine& line : lines)
        out.append(line.net);
    return out;
}

QList<double> moneyVats(const QList<VATLine>& lines) {
    QList<double> out;
    for (const VATLine& line : lines)
        out.append(line.vat);
    return out;
}

void moneyTaxSummaries(StudioRun& run, const MoneyTwoCurrencies& f) {
    const QString xero = AccountingExport::xero(f.y, f.l);
    // OLD-1 needs the UK name even though the home currency is now AUD, so the name has to follow
    // the invoice and not the settings.
    run.check(QStringLiteral("export: xero tax names follow the invoice"),
              StudioRun::row(xero, QStringLiteral("OLD-1")).contains(QStringLiteral("20% (VAT on Income)")) &&
                  StudioRun::row(xero, QStringLiteral("NEW-1")).contains(QStringLiteral("GST on Income")));
    // Both bases must give the same figures, which relies on the invoices being paid within the
    // window.
    const QList<std::pair<VATBasis, QString>> bases{
        {VATBasis::invoice, QStringLiteral("Invoice date (standard)")},
        {VATBasis::cash, QStringLiteral("Payment date (cash accounting)")}};
    for (const auto& [basis, label] : bases) {
        // The home lines hold NEW-1 alone: 200 at 10% is 20 of tax. OLD-1 is 100 at 20%, also 20,
        // so only the net amounts show that the two were not mixed up.
        const QList<VATLine> home = AccountingExport::vat(f.y, f.from, f.to, basis);
        const QList<CurrencyVAT> others = AccountingExport::vatInOtherCurrencies(f.y, f.from, f.to, basis);
        run.check(QStringLiteral("tax summary: currencies kept apart (") + label + QLatin1Char(')'),
                  moneyNets(home) == QList<double>{200.0} && moneyVats(home) == QList<double>{20.0} &&
                      others.size() == 1 && others.first().currency == QStringLiteral("GBP") &&
                      moneyNets(others.first().lines) == QList<double>{100.0} &&
                      moneyVats(others.first().lines) == QList<double>{20.0});
        run.check(
            QStringLiteral("tax summary: file lists other currencies (") + label + QLatin1Char(')'),
            AccountingExport::vatCSV(home, f.from, f.to, basis, QStringLiteral("GST"), false, false, others)
                .contains(QStringLiteral("Sales in GBP (not included above)")));
    }
}

// Adds up invoice totals with tax, per currency: NEW-1 counts as 200 + 20 = 220 and OLD-1 as 100 +
// 20 = 120.
CurrencyTotals moneyTotals(const Database& db, const QList<Invoice>& invoices) {
    return db.totals(invoices, [](const Invoice& invoice) { return invoice.total(); });
}

// Changes the shared fixture: it adds a client, clears the payments and removes an invoice. The
// payment export and cash basis checks need those payments, so they have to run first.
void moneyTotalsAndReports(StudioRun& run, MoneyTwoCurrencies& f) {
    const Client client = Client::create(QStringLiteral("Tidewater Books"));
    f.y.clients = {client};
    for (Invoice& invoice : f.y.invoices) {
        invoice.clientId = client.id;
        // Unpaid invoices are what the reminder lists, so the payments have to go before the
        // summary is asked for.
        invoice.payments.clear();
    }
    const std::optional<Reminders::Note> note = Reminders::summary(f.y, std::nullopt, f.d);
    run.check(QStringLiteral("currency: reminders use each invoice's own"),
              note && note->body.contains(QStringLiteral("OLD-1 (£120.00)")) &&
                  note->body.contains(QStringLiteral("NEW-1 ($220.00)")));

    const CurrencyTotals both = moneyTotals(f.y, f.y.invoices.toList());
    run.check(QStringLiteral("currency: totals split for tiles"),
              both.mainText() == QStringLiteral("$220.00") &&
                  both.othersText() == QStringLiteral("+ £120.00 GBP"));
    // The home currency alone is shown without a code, but a single foreign currency still gets
    // one, or £120.00 could be read as belonging to the home figures.
    run.check(QStringLiteral("currency: one currency shows no code"),
              moneyTotals(f.y, {f.y.invoices.at(1)}).text() == QStringLiteral("$220.00"));
    run.check(QStringLiteral("currency: old currency only isn't relabelled"),
              moneyTotals(f.y, {f.y.invoices.at(0)}).text() == QStringLiteral("£120.00 GBP"));

    // One client gives one row. Amounts are before tax: 200 in the home currency, with 100 GBP
    // kept to one side. Profit must be empty, because expenses cannot be set against a sum in two
    // currencies.
    const QList<ReportRow> rows = Reports::rows(f.y, f.from, f.to, ReportGrouping::clients);
    run.check(QStringLiteral("report: currencies kept apart, no profit across them"),
              rows.size() == 1 && rows.first().invoiced == 200.0 &&
                  rows.first().invoicedElsewhere == QMap<QString, double>{{QStringLiteral("GBP"), 100.0}} &&
                  !rows.first().profit());
    const QString csv =
        Reports::csv(rows, Reports::total(rows), QStringLiteral("Client"), QStringLiteral("GST"));
    run.check(QStringLiteral("report: file has a column for the other currency"),
              csv.contains(QStringLiteral("Invoiced ex GST, GBP")) && csv.contains(QStringLiteral("100.00")));
    // Drops OLD-1, the first one added, and leaves AUD only. With no expenses the profit is 200 on
    // 200 invoiced, a margin of 1.0.
    f.y.invoices.removeAt(0);
    const ReportRow total = Reports::total(Reports::rows(f.y, f.from, f.to, ReportGrouping::clients));
    run.check(QStringLiteral("report: one currency still shows profit"),
              total.profit() == 200.0 && total.margin() == 1.0);
    // Uses the list taken when the fixture was built, so it still holds both invoices. When
    // currencies are mixed the home amount carries its code too.
    run.check(QStringLiteral("export: totals shown per currency"),
              moneyTotals(f.y, f.l).text() == QStringLiteral("$220.00 AUD + £120.00 GBP"));
}

void moneyAgreedCurrency(StudioRun& run) {
    Store& store = run.store;
    // Copied, since the setting itself is about to change. The expected £ and VAT below mean that
    // the run's store has to start in GBP.
    const QString home = store.db().settings.currencyCode;
    const Quote quote = run.quote({InvoiceLine::create(QStringLiteral("Agreed"), 1, 1000, 20)});
    // The order matters: the quote must be sent before names are fixed, as drafts are skipped, and
    // fixed before the currency changes, or it would be agreed in AUD.
    store.update([&quote](Database& db) {
        if (Quote* stored = db.quotes.editById(quote.id))
            stored->sentAt = Clock::now();
    });
    store.update([](Database& db) { db.fixTaxNamesOnSentDocuments(); });
    store.update([](Database& db) { db.settings.currencyCode = QStringLiteral("AUD"); });
    const std::optional<Invoice> invoice = Quotes::invoiceFromQuote(store, quote.id);
    const Settings& now = store.db().settings;
    // 1000 plus 20% is 1,200. The settings say AUD by now, so the £ and the VAT name must have
    // passed from the quote to its invoice.
    run.check(QStringLiteral("quote: its invoice keeps the agreed currency"),
              invoice &&
                  Fmt::money(invoice->total(), invoice->currency(now)) == QStringLiteral("£1,200.00") &&
                  invoice->tax(now) == QStringLiteral("VAT"));
    // Puts back only the currency; the quote and its invoice stay in the store.
    store.update([&home](Database& db) { db.settings.currencyCode = home; });
}
} // namespace

void taxesAndCurrencies(StudioRun& run) {
    moneyTaxNames(run);
    MoneyTwoCurrencies fixture = moneyFixture(run);
    moneyExportDates(run, fixture);
    moneyTaxSummaries(run, fixture);
    moneyTotalsAndReports(run, fixture);
    moneyAgreedCurrency(run);
}

} // namespace StudioChecks
