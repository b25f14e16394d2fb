/*
 * Sorts the invoices it is given into ranges of days late and totals each range per currency. The
 * caller chooses which invoices to pass, as buckets tests only their lateness. amountTexts then
 * takes the finished buckets together, because how one row is written depends on the others.
 */
#include "invoicing/core/ReceivablesAging.h"

#include "invoicing/core/Overdue.h"

#include <algorithm>

QList<ReceivablesAging::Bucket> ReceivablesAging::buckets(const QList<Invoice>& invoices,
                                                          const QString& homeCurrency, const QDateTime& now) {
    // The ranges are inclusive and don't overlap, so an invoice lands in one row at most: 30 days
    // late goes to the second row, 31 to the third.
    QList<Bucket> out{
        {QStringLiteral("Not yet due"), -100000, 0, {}, {}},
        {QStringLiteral("1–30 days late"), 1, 30, {}, {}},
        {QStringLiteral("31–60 days late"), 31, 60, {}, {}},
        {QStringLiteral("61–90 days late"), 61, 90, {}, {}},
        {QStringLiteral("90+ days late"), 91, 100000, {}, {}},
    };
    for (Bucket& bucket : out) {
        QList<CurrencyTotals::Amount> amounts;
        for (const Invoice& invoice : invoices) {
            // The same day count as the overdue rule, so the late rows add up to the Overdue tile.
            const int late = Overdue::daysLate(invoice, now);
            if (late < bucket.firstDay || late > bucket.lastDay)
                continue;
            bucket.invoices.append(invoice);
            // An invoice without a currency of its own counts in the home currency.
            amounts.append({invoice.balance(), invoice.currencyCode.value_or(homeCurrency)});
        }
        bucket.amount = CurrencyTotals(homeCurrency, amounts);
    }
    return out;
}

QStringList ReceivablesAging::amountTexts(const QList<Bucket>& buckets) {
    const bool coded = std::any_of(buckets.begin(), buckets.end(),
                                   [](const Bucket& bucket) { return !bucket.amount.others().isEmpty(); });
    QStringList texts;
    for (const Bucket& bucket : buckets)
        texts.append(coded ? bucket.amount.codedText() : bucket.amount.text());
    return texts;
}
