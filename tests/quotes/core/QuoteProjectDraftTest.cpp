/*
 * Freezes the clock at 10:30 on 4 March 2026 and follows a draft from quote to project. First come
 * the proposed name, dates and payment pattern, then the texts shown for budget and payments, and
 * last the project written to a store. The text tests pass in settings built by hand, so they need
 * no store. The amounts used for the budget and the payments leave out the quote's tax.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "quotes/core/QuoteProjectDraft.h"
#include "quotes/core/Quotes.h"
#include "store/core/Store.h"

#include <QTest>

namespace QuoteProjectDraftTestFile {

// A quote of one line, `price` at `rate` per cent, in the studio's currency unless given.
Quote quoteOf(double price, double rate, const QString& description = QStringLiteral("Design\nPhase one"),
              const std::optional<QString>& currency = std::nullopt) {
    Quote quote = Quote::create();
    quote.number = QStringLiteral("Q-0004");
    // The quantity is 1, so the quote's total before tax is simply the price.
    quote.lines = {InvoiceLine::create(description, 1, price, rate)};
    quote.currencyCode = currency;
    return quote;
}

Settings gbp() {
    Settings settings;
    settings.currencyCode = QStringLiteral("GBP");
    settings.taxName = QStringLiteral("VAT");
    return settings;
}

// The quote-to-project sheet's rules: what it proposes, shows and makes, without a window.
class QuoteProjectDraftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Dates are compared to the minute below, so time must not move between building a draft and
    // checking it.
    void init() { Clock::setNow(localTime(2026, 3, 4, 10, 30)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void proposesANameTodayAndSixWeeks_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        // The empty line at the start is skipped, and only the first line that has text becomes
        // the name.
        QTest::newRow("the first line of text") << "\nDesign\nPhase one"
                                                << "Design";
        // The quote has no client either, so the name ends up as the words shown for a missing
        // one.
        QTest::newRow("no text: the client") << ""
                                             << "No client";
    }
    void proposesANameTodayAndSixWeeks() {
        QFETCH(QString, description);
        QFETCH(QString, name);
        Database db;
        const QuoteProjectDraft draft = QuoteProjectDraft::forQuote(db, quoteOf(100, 20, description));
        QCOMPARE(draft.name, name);
        QCOMPARE(draft.start, QDate(2026, 3, 4));
        // Six weeks are 42 days: 27 take 4 March to the 31st, 15 more reach 15 April. The local
        // time stays 10:30 even where the clocks change in between.
        QCOMPARE(draft.due, std::optional(localTime(2026, 4, 15, 10, 30)));
        QCOMPARE(draft.pattern, QStringLiteral("50/50"));
        QVERIFY(draft.depositInvoice);
        QCOMPARE(draft.heading(), QStringLiteral("Turn quote Q-0004 into a project"));
        // The project starts on the day picked at the time it is made.
        QuoteProjectDraft later = draft;
        // The picker holds a day without a time. startDate adds the current time, so 9 March
        // becomes 9 March at 10:30.
        later.start = QDate(2026, 3, 9);
        QCOMPARE(later.startDate(), localTime(2026, 3, 9, 10, 30));
    }

    void budgetAndCurrency_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("warning");
        // The budget is the 2,000 before tax, not the 2,400 the client pays, and the title says
        // so. An empty currency column means the quote has none of its own.
        QTest::newRow("with tax") << 20.0 << ""
                                  << "Budget (quote excluding VAT)"
                                  << "\u00A32,000.00"
                                  << "";
        // Without tax there is nothing to exclude, so the title is shorter. A quote that names the
        // settings' own currency gives no warning.
        QTest::newRow("without tax") << 0.0 << "GBP"
                                     << "Budget"
                                     << "\u00A32,000.00"
                                     << "";
        // The figure keeps the quote's currency and isn't converted, which is why the warning has
        // to name both currencies.
        QTest::newRow("another currency")
            << 0.0 << "USD"
            << "Budget"
            << "$2,000.00"
            << "This quote is in USD, but projects use the currency in Settings (GBP). The amounts aren't "
               "converted, so change the budget and payments afterwards.";
    }
    void budgetAndCurrency() {
        QFETCH(double, rate);
        QFETCH(QString, currency);
        QFETCH(QString, title);
        QFETCH(QString, budget);
        QFETCH(QString, warning);
        // Filled by hand instead of through forQuote, as the budget texts need only the quote.
        QuoteProjectDraft draft;
        draft.quote = quoteOf(2000, rate, QStringLiteral("Site"),
                              currency.isEmpty() ? std::nullopt : std::optional(currency));
        QCOMPARE(draft.budgetTitle(gbp()), title);
        QCOMPARE(draft.budgetText(gbp()), budget);
        // No warning is an empty optional, turned into an empty string to match the table.
        QCOMPARE(draft.currencyWarning(gbp()).value_or(QString()), warning);
    }

    void previewFollowsThePattern_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("deposit");
        // Half of 2,000 each: the deposit falls on the start date, the final payment on the due
        // date.
        QTest::newRow("50/50") << "50/50"
                               << QStringList{"Deposit: \u00A31,000.00 \u00B7 4 Mar 2026",
                                              "Final payment: \u00A31,000.00 \u00B7 15 Apr 2026"}
                               << "Create the deposit invoice now (as a draft)";
        // A single payment falls on the start date, and the option then speaks of the invoice, not
        // of a deposit.
        QTest::newRow("in full") << "100" << QStringList{"Payment in full: \u00A32,000.00 \u00B7 4 Mar 2026"}
                                 << "Create the invoice now (as a draft)";
    }
    void previewFollowsThePattern() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, rows);
        QFETCH(QString, deposit);
        Database db;
        QuoteProjectDraft draft = QuoteProjectDraft::forQuote(db, quoteOf(2000, 20));
        // Replaces the proposed "50/50"; the preview has to be worked out from the pattern as it
        // stands now.
        draft.pattern = pattern;
        QStringList shown;
        for (const auto& [label, value] : draft.preview(gbp()))
            shown << label + QStringLiteral(": ") + value;
        QCOMPARE(shown, rows);
        QCOMPARE(draft.depositTitle(), deposit);
    }

    void creating_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("invoices");
        QTest::newRow("named, with a deposit invoice") << 2000.0 << "Site" << false << true << "Site" << 1;
        // An empty name doesn't block the project; it is made as "New project".
        QTest::newRow("no name") << 2000.0 << "" << false << true << "New project" << 1;
        // The one invoice is the one made from the quote beforehand. A deposit invoice as well
        // would make it two and bill the client twice.
        QTest::newRow("invoiced already: no deposit") << 2000.0 << "Site" << true << true << "Site" << 1;
        // With a price of 0 there is nothing to divide into payments, so the test stops after
        // canCreate and the last two columns go unused.
        QTest::newRow("nothing to split") << 0.0 << "Site" << false << false << "Site" << 1;
    }
    void creating() {
        QFETCH(double, price);
        QFETCH(QString, name);
        QFETCH(bool, invoiced);
        QFETCH(bool, allowed);
        QFETCH(QString, made);
        QFETCH(int, invoices);
        FreshDataDir dir;
        Store store{dir.options()};
        // Only the lines are taken from the helper's quote; the stored one gets its own number and
        // id.
        Quote quote = Quotes::newQuote(store, std::nullopt, std::nullopt, quoteOf(price, 20).lines);
        if (invoiced)
            Quotes::invoiceFromQuote(store, quote.id);
        // Fetched again because invoicing changes the stored quote, and the draft must see that it
        // has been invoiced.
        quote = *Quotes::quote(store.db(), quote.id);
        QuoteProjectDraft draft = QuoteProjectDraft::forQuote(store.db(), quote);
        draft.name = name;
        QCOMPARE(draft.canCreate(), allowed);
        if (!allowed)
            return;
        // Declared outside the lambda so that the created project can still be checked after the
        // trace.
        std::optional<Project> project;
        const ActionTrace trace = traceAction(store, [&] { project = draft.create(store); });
        // The project and its deposit invoice are written in one change, so a single undo takes
        // both back.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(project);
        QCOMPARE(project->name, made);
        QCOMPARE(project->startDate, localTime(2026, 3, 4, 10, 30));
        QCOMPARE(project->dueDate, std::optional(localTime(2026, 4, 15, 10, 30)));
        // Counted after the trace, which therefore has to leave the project and its invoice in the
        // store.
        QCOMPARE(store.db().invoices.size(), invoices);
    }
};

TAMREL_TEST(QuoteProjectDraftTest)

} // namespace QuoteProjectDraftTestFile
#include "QuoteProjectDraftTest.moc"
