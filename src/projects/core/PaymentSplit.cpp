/*
 * Turns a percentage pattern into dated payments and rebuilds a project's schedule from them. The
 * pattern is read by percentages(), schedule() gives each number an amount, a label and a due
 * date, and split() puts that result after the project's invoiced payments. Nothing here changes
 * the project passed in; the caller stores what is returned. An invoice id on a payment is what
 * keeps it from being replaced.
 */
#include "projects/core/PaymentSplit.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "model/core/InvoiceLine.h"

#include <cmath>

namespace PaymentSplit {

// Built on the first call and kept from then on, so the returned reference stays valid between
// calls.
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
        // The last amount is the budget less the rounded amounts before it, so no cent is lost to
        // rounding: 100.01 at 25/25/25/25 gives 25.00 three times, then 25.01.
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
        // A single payment has to skip the division by n - 1, which would be zero. Four payments
        // over 120 days fall due after 0, 40, 80 and 120 days.
        const QDateTime due =
            n == 1 ? start : start.addSecs(qint64(double(k) / double(n - 1) * double(span)));
        payments.append(ScheduledPayment::create(label, amount, due));
    }
    return payments;
}

} // namespace PaymentSplit

QString PaymentSplit::presetTitle(const QString& preset) {
    return preset == QStringLiteral("100") ? QStringLiteral("In full") : preset;
}

bool PaymentSplit::replacingAsks(const Project& project) {
    for (const ScheduledPayment& payment : project.payments)
        if (payment.invoiceId)
            return true;
    return false;
}

QList<ScheduledPayment> PaymentSplit::split(const Project& project, const QString& preset) {
    // Invoiced payments stay, first; the new ones carry the tax shares of the first that has some.
    std::optional<QList<TaxShare>> taxShares;
    QList<ScheduledPayment> out;
    for (const ScheduledPayment& payment : project.payments) {
        if (!taxShares && payment.taxShares)
            taxShares = payment.taxShares;
        if (payment.invoiceId)
            out.append(payment);
    }
    // Taken by value so that the tax shares can be set on each new payment. A pattern without
    // percentages yields none, which leaves just the invoiced payments.
    for (ScheduledPayment payment : schedule(project.budget, preset, project.startDate, project.dueDate)) {
        payment.taxShares = taxShares;
        out.append(payment);
    }
    return out;
}

double PaymentSplit::scheduled(const Project& project) {
    double sum = 0;
    for (const ScheduledPayment& payment : project.payments)
        sum += payment.amount;
    return sum;
}

std::optional<QString> PaymentSplit::footer(const Project& project, const QString& currencyCode) {
    const double total = scheduled(project);
    // The cent of slack keeps floating-point residue in the sum from showing as a mismatch.
    if (project.budget <= 0 || std::abs(total - project.budget) <= 0.01)
        return std::nullopt;
    return QStringLiteral("Scheduled ") + Fmt::money(total, currencyCode) + QStringLiteral(" of ") +
           Fmt::money(project.budget, currencyCode) + QStringLiteral(" budget.");
}

ScheduledPayment PaymentSplit::added(const Project& project) {
    return ScheduledPayment{QUuid::createUuid(),
                            QStringLiteral("Payment ") + QString::number(project.payments.size() + 1),
                            0,
                            Clock::now(),
                            std::nullopt,
                            std::nullopt};
}
