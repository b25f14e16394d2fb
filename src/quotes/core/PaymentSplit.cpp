/*
 * Splits a budget into dated payments. The pattern text is parsed into percentages, and schedule
 * turns each into an amount, a label and a due date in one pass, carrying the sum handed out so
 * far so that the last payment can close the gap.
 */
#include "quotes/core/PaymentSplit.h"

#include "model/core/DayRules.h"
#include "model/core/InvoiceLine.h"

#include <cmath>

namespace PaymentSplit {

const QStringList& patterns() {
    static const QStringList list{QStringLiteral("100"), QStringLiteral("50/50"), QStringLiteral("30/70"),
                                  QStringLiteral("25/25/25/25")};
    return list;
}

QList<double> percentages(const QString& pattern) {
    if (pattern == u"100")
        return {100};
    QList<double> out;
    for (const QString& piece : pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Read as written, whatever the user's locale: "33.3", never "33,3".
        const double value = piece.toDouble(&ok);
        if (ok && std::isfinite(value) && piece.trimmed() == piece)
            out.append(value);
    }
    return out;
}

QList<ScheduledPayment> schedule(double budget, const QString& pattern, const QDateTime& start,
                                 const std::optional<QDateTime>& end) {
    const QList<double> percents = percentages(pattern);
    const qsizetype n = percents.size();
    if (n == 0)
        return {};
    const QDateTime last = end ? *end : DayRules::adding(start, int(30 * n));
    const qint64 span = start.secsTo(last);

    QList<ScheduledPayment> payments;
    double before = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const bool final = k + 1 == n;
        // With 99.99 and "30/70" the deposit is 29.997, rounded to 30.00, and the final payment is
        // 99.99 - 30.00 = 69.99.
        const double amount = LineTotals::roundToCents(final ? budget - before : budget * percents[k] / 100);
        before += amount;
        QString label;
        if (n == 1)
            label = QStringLiteral("Payment in full");
        else if (k == 0)
            label = QStringLiteral("Deposit");
        else if (final)
            label = QStringLiteral("Final payment");
        else
            label = QStringLiteral("Stage ") + QString::number(k + 1);
        // A single payment is handled apart because n - 1 would be a zero divisor. Four payments
        // without an end date span 120 days and fall due on days 0, 40, 80 and 120.
        const QDateTime due =
            n == 1 ? start : start.addSecs(qint64(double(k) / double(n - 1) * double(span)));
        payments.append(ScheduledPayment::create(label, amount, due));
    }
    return payments;
}

} // namespace PaymentSplit
