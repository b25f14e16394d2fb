/*
 * Checks that finance figures kept between edits stay equal to figures worked out afresh from the
 * whole database. A fixed workspace of six invoices goes into a store, then a list of steps
 * changes the data, the picked currency or the date. After each step the same Kept object is asked
 * for its figures again, and differences() compares them with a fresh pass and names the groups
 * that disagree. The steps build on each other, so their order matters: the restore needs the
 * delete before it, and the undo takes back the step just above it.
 */
#include "TestSupport.h"

#include "invoicing/core/FinanceFigures.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

#include <functional>

namespace FinanceKeptTestFile {

const QDateTime now = localTime(2025, 6, 15);

// total is the price before tax: the single line adds 20 percent, so 500 makes an invoice of 600.
// An empty currency leaves currencyCode unset, and an unsent invoice has no sentAt, which keeps it
// a draft.
Invoice invoiceOf(int id, double total, const QDateTime& due, bool sent, const QString& currency,
                  int client) {
    Invoice invoice = Invoice::create();
    invoice.id = testId(id);
    invoice.number = QStringLiteral("INV-%1").arg(id, 4, 10, QLatin1Char('0'));
    invoice.clientId = testIdOrNone(client);
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, total, 20)};
    invoice.issueDate = due.addDays(-14);
    invoice.dueDate = due;
    if (sent)
        invoice.sentAt = invoice.issueDate;
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    return invoice;
}

InvoicePayment paymentOf(double amount, const QDateTime& date) {
    return InvoicePayment{QUuid::createUuid(), date, amount, PaymentMethod::bankTransfer, {}};
}

Database workspace() {
    Database db;
    db.settings.currencyCode = QStringLiteral("GBP");
    Invoice paid = invoiceOf(1, 500, localTime(2025, 2, 1), true, {}, 1);
    paid.payments = {paymentOf(600, localTime(2025, 2, 3))};
    Invoice partial = invoiceOf(2, 1000, localTime(2025, 7, 1), true, {}, 2);
    // 1200 less 300 and 100 leaves 800 owed. The 2024 payment lowers the balance but falls outside
    // this year's income.
    partial.payments = {paymentOf(300, localTime(2025, 6, 2)), paymentOf(100, localTime(2024, 9, 9))};
    Invoice late = invoiceOf(3, 250, localTime(2025, 5, 1), true, QStringLiteral("EUR"), 1);
    late.payments = {paymentOf(50, localTime(2025, 5, 20))};
    Invoice draft = invoiceOf(4, 80, localTime(2025, 7, 10), false, {}, 0);
    Invoice dollars = invoiceOf(5, 900, localTime(2025, 3, 1), true, QStringLiteral("USD"), 2);
    dollars.payments = {paymentOf(900, localTime(2025, 3, 2))};
    Invoice noClient = invoiceOf(6, 120, localTime(2025, 6, 1), true, {}, 0);
    db.invoices = RecordList<Invoice>(QList<Invoice>{paid, partial, late, draft, dollars, noClient});
    return db;
}

// Compares with ==, so there is no tolerance for rounding: the kept sums must come out exactly
// equal.
bool sameTotals(const CurrencyTotals& a, const CurrencyTotals& b) {
    return a.main == b.main && a.byCurrency == b.byCurrency;
}

// The kept figures against the plain pass over every invoice; what differs is named.
QString differences(const FinanceFigures::Figures& kept, const Database& db, const QDateTime& now,
                    const std::optional<QString>& picked) {
    using namespace FinanceFigures;
    // The now parameter hides the constant of the same name, so the plain pass uses the date of
    // the step being checked.
    const Figures plain = FinanceFigures::figures(db, now, picked);
    QStringList out;
    if (kept.owed != owed(db))
        out << "owed";
    if (kept.overdue != overdue(db, now))
        out << "overdue";
    if (kept.drafts != drafts(db))
        out << "drafts";
    if (!sameTotals(kept.owedTotals, plain.owedTotals) ||
        !sameTotals(kept.overdueTotals, plain.overdueTotals) ||
        !sameTotals(kept.draftTotals, plain.draftTotals))
        out << "totals";
    if (!sameTotals(kept.incomeThisMonth, incomeSince(db, monthStart(now))) ||
        !sameTotals(kept.incomeThisYear, incomeSince(db, yearStart(now))))
        out << "income";
    if (kept.currencies != currencies(db) || kept.currency != shownCurrency(db, picked))
        out << "currencies";
    // The four-iterator form also fails when the lengths differ, so a missing or extra month
    // counts as a difference.
    if (!std::equal(kept.months.begin(), kept.months.end(), plain.months.begin(), plain.months.end(),
                    [](const auto& m, const auto& n) { return m.month == n.month && m.amount == n.amount; }))
        out << "months";
    const auto sameClients = [](const QList<ClientTotal>& x, const QList<ClientTotal>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const auto& m, const auto& n) { return m.id == n.id && m.total == n.total; });
    };
    if (!sameClients(kept.topClientsThisYear, plain.topClientsThisYear) ||
        !sameClients(kept.revenueByClient, plain.revenueByClient))
        out << "clients";
    return out.join(QStringLiteral(", "));
}

class FinanceKeptTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(now); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // The figures kept per invoice read as a pass over every invoice does, through edits of every
    // kind the invoices see, one after another on the same kept figures.
    void readAsThePlainPassDoes() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) { db = workspace(); });
        // One object serves all the steps and is not rebuilt, so a figure that fails to follow an
        // edit shows up at that step.
        FinanceFigures::Kept kept;
        std::optional<QString> picked;
        QDateTime at = now;

        // The lambdas capture by reference, so picked and at, once changed in a step, stay changed
        // for those after it.
        const QList<std::pair<QString, std::function<void()>>> steps{
            {"as made", [] {}},
            {"a payment added",
             [&] {
                 store.update([](Database& db) {
                     db.invoices.editById(testId(2))->payments.append(paymentOf(600, localTime(2025, 6, 10)));
                 });
             }},
            {"an invoice voided",
             [&] { store.update([](Database& db) { db.invoices.editById(testId(3))->voided = true; }); }},
            {"a line edited",
             [&] {
                 // The total goes from 600 to 2400 with 600 paid, so a settled invoice now owes
                 // 1800 and is overdue.
                 store.update(
                     [](Database& db) { db.invoices.editById(testId(1))->lines[0].unitPrice = 2000; });
             }},
            {"a draft sent",
             [&] {
                 store.update(
                     [](Database& db) { db.invoices.editById(testId(4))->sentAt = localTime(2025, 6, 1); });
             }},
            {"the dollars picked", [&] { picked = QStringLiteral("USD"); }},
            {"an invoice deleted", [&] { Bin::binInvoice(store, testId(5)); }},
            {"and restored", [&] { QVERIFY(Bin::restore(store, store.db().bin.last().id)); }},
            {"another home currency",
             [&] { store.update([](Database& db) { db.settings.currencyCode = QStringLiteral("EUR"); }); }},
            {"an invoice's own currency changed",
             [&] {
                 store.update([](Database& db) {
                     db.invoices.editById(testId(6))->currencyCode = QStringLiteral("USD");
                 });
             }},
            {"undone", [&] { store.undo(); }},
            {"an invoice added first",
             [&] {
                 // Prepending shifts the position of every other invoice, so figures matched by
                 // position rather than by id would come out wrong here.
                 store.update([](Database& db) {
                     Invoice added = invoiceOf(7, 40, localTime(2025, 6, 1), true, {}, 1);
                     added.payments = {paymentOf(10, localTime(2025, 6, 14))};
                     db.invoices.prepend(added);
                 });
             }},
            {"the next month: the partial invoice is late",
             [&] {
                 // No invoice changes here, just the date. Invoice 2, due 1 July with 200 left,
                 // becomes overdue, and June's payments leave this month's income.
                 at = localTime(2025, 7, 3);
                 Clock::setNow(at);
             }},
        };
        for (const auto& [name, edit] : steps) {
            edit();
            store.checkpoint(); // each step its own undo step
            const QString differ = differences(kept.figures(store.db(), at, picked), store.db(), at, picked);
            // QVERIFY2 returns at the first failing step, and the message gives the step's name
            // and the groups that differ.
            QVERIFY2(differ.isEmpty(), qPrintable(name + QStringLiteral(": ") + differ));
        }
    }
};

} // namespace FinanceKeptTestFile

using FinanceKeptTestFile::FinanceKeptTest;
TAMREL_TEST(FinanceKeptTest)
#include "FinanceKeptTest.moc"
