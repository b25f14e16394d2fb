/*
 * Turns the stored invoices into the lists, sums and chart rows of one screen. Payments are
 * flattened into Received rows, the rows are filtered by date or currency, and what is left is
 * summed. figuresOf assembles the result for two entry points: the free figures() scans the
 * invoices afresh, while Kept::figures feeds it what it stored for each invoice. Both must hand
 * over payments, owed invoices and drafts in stored order, or lists and ties would come out in a
 * different order. Only Kept holds state between calls.
 */
#include "invoicing/core/FinanceFigures.h"

#include "invoicing/core/Overdue.h"
#include "model/core/Currency.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"

#include <algorithm>
#include <cmath>

namespace {
// Copies out the invoices the predicate accepts, in stored order; owed(), overdue() and drafts()
// differ only in the predicate they pass.
template <class Keep> QList<Invoice> invoicesWhere(const Database& db, Keep keep) {
    QList<Invoice> out;
    for (const Invoice& invoice : db.invoices)
        if (keep(invoice))
            out.append(invoice);
    return out;
}
// Appends to the caller's list, so allPayments can gather all invoices in one list while Kept
// fills a separate one for each invoice. A void invoice adds nothing, which keeps its payments out
// of income, months and client totals alike.
void appendPayments(const Invoice& invoice, const Settings& settings, QList<FinanceFigures::Received>& out) {
    if (invoice.voided)
        return;
    const QString currency = Currency::key(invoice.currency(settings));
    for (const InvoicePayment& payment : invoice.payments)
        out.append(FinanceFigures::Received{payment.date, payment.amount, currency, invoice.clientId});
}

// With GBP at home, payments in USD, GBP, EUR and USD give GBP, EUR, USD: the others are sorted on
// their own and home is put in front afterwards. Without payments the list still holds the home
// currency, so it is never empty.
QStringList currenciesOf(const Database& db, const QList<FinanceFigures::Received>& payments) {
    const QString home = Currency::key(db.settings.currencyCode);
    QStringList others;
    for (const FinanceFigures::Received& payment : payments)
        if (payment.currency != home && !others.contains(payment.currency))
            others.append(payment.currency);
    std::sort(others.begin(), others.end());
    return QStringList{home} + others;
}

// The pick has to equal a listed key exactly, so it must be in Currency::key form. The result is
// one of the listed currencies either way, since currenciesOf always includes home.
QString shownOf(const Database& db, const QStringList& currencies, const std::optional<QString>& picked) {
    if (picked && currencies.contains(*picked))
        return *picked;
    return Currency::key(db.settings.currencyCode);
}

// There is only a lower bound, so a payment dated ahead of now still counts here, while months()
// drops one dated after the current month.
CurrencyTotals incomeOf(const Database& db, const QList<FinanceFigures::Received>& payments,
                        const QDateTime& from) {
    QList<CurrencyTotals::Amount> amounts;
    for (const FinanceFigures::Received& payment : FinanceFigures::since(payments, from))
        amounts.append({payment.amount, payment.currency});
    return CurrencyTotals(db.settings.currencyCode, amounts);
}

// The figures from the workspace's payments and the invoices owed and drafted, in stored order.
FinanceFigures::Figures figuresOf(const Database& db, const QDateTime& now,
                                  const std::optional<QString>& picked,
                                  const QList<FinanceFigures::Received>& payments, QList<Invoice> owed,
                                  QList<Invoice> drafts) {
    using namespace FinanceFigures;
    // The order below matters: the overdue invoices are picked from f.owed, and the shown currency
    // is chosen from f.currencies, so both must be filled first.
    Figures f;
    f.owed = std::move(owed);
    f.owedTotals = balances(db, f.owed);
    // Late is always owed: only the owed invoices are asked.
    for (const Invoice& invoice : std::as_const(f.owed))
        if (Overdue::isOverdue(invoice, now))
            f.overdue.append(invoice);
    f.overdueTotals = balances(db, f.overdue);
    f.incomeThisMonth = incomeOf(db, payments, monthStart(now));
    f.incomeThisYear = incomeOf(db, payments, yearStart(now));
    f.drafts = std::move(drafts);
    // Reads f.drafts, as the parameter has just been moved from.
    f.draftTotals = totals(db, f.drafts);
    f.currencies = currenciesOf(db, payments);
    f.currency = shownOf(db, f.currencies, picked);
    // A month or client row holds a bare number without a currency, so the payments must be
    // narrowed to one currency before they are added up. The income sums above take all payments
    // because CurrencyTotals is told the currency of each amount.
    const QList<Received> shown = paymentsIn(payments, f.currency);
    f.months = months(shown, now);
    f.topClientsThisYear = clientTotals(since(shown, yearStart(now)));
    f.revenueByClient = clientTotals(shown);
    return f;
}
} // namespace

QList<FinanceFigures::Received> FinanceFigures::allPayments(const Database& db) {
    QList<Received> out;
    for (const Invoice& invoice : db.invoices)
        appendPayments(invoice, db.settings, out);
    return out;
}

QStringList FinanceFigures::currencies(const Database& db) {
    return currenciesOf(db, allPayments(db));
}

QString FinanceFigures::shownCurrency(const Database& db, const std::optional<QString>& picked) {
    return shownOf(db, currencies(db), picked);
}

QList<FinanceFigures::Received> FinanceFigures::paymentsIn(const QList<Received>& payments,
                                                           const QString& currency) {
    QList<Received> out;
    for (const Received& payment : payments)
        if (Currency::same(payment.currency, currency))
            out.append(payment);
    return out;
}

QList<Invoice> FinanceFigures::owed(const Database& db) {
    return invoicesWhere(db, [](const Invoice& invoice) { return invoice.isOwed(); });
}

// Asks every invoice, where figuresOf asks only the owed ones. The two agree only as long as an
// overdue invoice is always an owed one.
QList<Invoice> FinanceFigures::overdue(const Database& db, const QDateTime& now) {
    return invoicesWhere(db, [&](const Invoice& invoice) { return Overdue::isOverdue(invoice, now); });
}

QList<Invoice> FinanceFigures::drafts(const Database& db) {
    // The draft status does not depend on the day.
    return invoicesWhere(db, [](const Invoice& invoice) { return invoice.status() == InvoiceStatus::draft; });
}

// The amounts are passed on one by one with their currencies, not added here, since a plain sum
// would mix currencies.
CurrencyTotals FinanceFigures::balances(const Database& db, const QList<Invoice>& invoices) {
    QList<CurrencyTotals::Amount> amounts;
    for (const Invoice& invoice : invoices)
        amounts.append({invoice.balance(), invoice.currency(db.settings)});
    return CurrencyTotals(db.settings.currencyCode, amounts);
}

CurrencyTotals FinanceFigures::totals(const Database& db, const QList<Invoice>& invoices) {
    QList<CurrencyTotals::Amount> amounts;
    for (const Invoice& invoice : invoices)
        amounts.append({invoice.total(), invoice.currency(db.settings)});
    return CurrencyTotals(db.settings.currencyCode, amounts);
}

// Local time comes first because the month depends on the zone: 31 March 23:30 UTC is already 1
// April one hour ahead, so the start is then 1 April. startOfDay finds the first valid instant of
// the day, which is not midnight where the clocks skip it.
QDateTime FinanceFigures::monthStart(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    return QDate(today.year(), today.month(), 1).startOfDay();
}

QDateTime FinanceFigures::yearStart(const QDateTime& now) {
    return QDate(now.toLocalTime().date().year(), 1, 1).startOfDay();
}

QList<FinanceFigures::Received> FinanceFigures::since(const QList<Received>& payments,
                                                      const QDateTime& from) {
    // Compared as UTC: a local bound would consult the time zone once per payment.
    const QDateTime bound = from.toUTC();
    QList<Received> out;
    for (const Received& payment : payments)
        if (payment.date >= bound)
            out.append(payment);
    return out;
}

CurrencyTotals FinanceFigures::incomeSince(const Database& db, const QDateTime& from) {
    return incomeOf(db, allPayments(db), from);
}

// Expects payments of a single currency, as amounts are added without looking at it. They need not
// be sorted: each month goes through the whole list.
QList<FinanceFigures::MonthIncome> FinanceFigures::months(const QList<Received>& shown,
                                                          const QDateTime& now) {
    // Kept as a date so that addMonths steps by calendar month: with now in March 2026, offset -11
    // gives 1 April 2025 and offset 0 gives 1 March 2026.
    const QDate first = monthStart(now).date();
    QList<MonthIncome> out;
    for (int offset = -11; offset <= 0; ++offset) {
        const QDateTime start = first.addMonths(offset).startOfDay();
        const QDateTime startUtc = start.toUTC();
        // The end is the start of the next month and is itself excluded, so a payment made at the
        // very instant a month begins falls in one bar only. UTC bounds also spare a time zone
        // lookup for each payment.
        const QDateTime endUtc = first.addMonths(offset + 1).startOfDay().toUTC();
        double amount = 0;
        for (const Received& payment : shown)
            if (payment.date >= startUtc && payment.date < endUtc)
                amount += payment.amount;
        // A month without payments is appended with 0, so the chart always gets its twelve bars.
        out.append(MonthIncome{start, amount});
    }
    return out;
}

QList<FinanceFigures::ClientTotal> FinanceFigures::clientTotals(const QList<Received>& payments) {
    QList<ClientTotal> out;
    for (const Received& payment : payments) {
        // Two empty ids compare equal, so payments without a client all land in one shared row.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const ClientTotal& total) { return total.id == payment.clientId; });
        if (it == out.end())
            out.append(ClientTotal{payment.clientId, payment.amount});
        else
            it->total += payment.amount;
    }
    // Must be stable to keep first-come order among ties: A 50, B 80, A 30 sums to A 80 and B 80,
    // and A stays first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ClientTotal& a, const ClientTotal& b) { return a.total > b.total; });
    return out;
}

QString FinanceFigures::compact(double value, const QString& currency) {
    const QString symbol = Fmt::symbol(currency);
    // Rounds to a tenth of a thousand: 1240 becomes round(12.4) / 10 = 1.2, and 1250 becomes
    // round(12.5) / 10 = 1.3.
    if (value >= 1000)
        return symbol + Fmt::number(std::round(value / 100) / 10) + QLatin1Char('k');
    // Cut toward zero rather than rounded, so 999.99 reads 999 and never reaches 1000 without the
    // k.
    return symbol + QString::number(qint64(std::trunc(value)));
}

FinanceFigures::Figures FinanceFigures::figures(const Database& db, const QDateTime& now,
                                                const std::optional<QString>& picked) {
    return figuresOf(db, now, picked, allPayments(db), owed(db), drafts(db));
}

// Stores only what follows from an invoice and the settings. Lateness and the month and year
// bounds depend on now, so figuresOf works them out on each call.
FinanceFigures::Figures FinanceFigures::Kept::figures(const Database& db, const QDateTime& now,
                                                      const std::optional<QString>& picked) {
    // An invoice without a currency of its own follows the settings'.
    if (db.settings.currencyCode != m_currencyCode) {
        // Stored payments may carry a currency key taken from the old settings code, and their
        // invoices have not changed, so update() alone would not renew them. The new code is
        // remembered at once, or each later call would clear everything again.
        m_invoices.clear();
        m_currencyCode = db.settings.currencyCode;
    }
    m_invoices.update(db.invoices, [&](const Invoice& invoice) {
        PerInvoice kept;
        appendPayments(invoice, db.settings, kept.payments);
        kept.owed = invoice.isOwed();
        // The draft status does not depend on the day.
        kept.draft = invoice.status() == InvoiceStatus::draft;
        return kept;
    });
    QList<Received> payments;
    QList<Invoice> owed;
    QList<Invoice> drafts;
    // Entry i is taken to belong to db.invoices[i], so this must follow the update() on that same
    // list. Only flags are stored, and the invoices themselves are copied from the database.
    const QList<PerInvoice>& kept = m_invoices.values();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        payments.append(kept[i].payments);
        if (kept[i].owed)
            owed.append(db.invoices[i]);
        if (kept[i].draft)
            drafts.append(db.invoices[i]);
    }
    return figuresOf(db, now, picked, payments, std::move(owed), std::move(drafts));
}

QString FinanceFigures::unpaidText(qsizetype count) {
    return Fmt::count(count, QStringLiteral("unpaid invoice"));
}

QString FinanceFigures::overdueText(qsizetype count) {
    return Fmt::count(count, QStringLiteral("invoice"));
}

QString FinanceFigures::draftsNote(qsizetype count, const CurrencyTotals& totals) {
    return Fmt::count(count, QStringLiteral("draft invoice")) + QStringLiteral(" waiting to be sent (") +
           totals.text() + QStringLiteral(").");
}
