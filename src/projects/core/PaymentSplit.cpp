#include "projects/core/PaymentSplit.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

#include <cmath>

namespace {
// Half away from zero on the decimal amount: 500.005 is a half even though the double holding
// it lies a hair below.
double cents(double amount) {
    const double hundredths = std::round(amount * 100 * 1e6) / 1e6;
    return std::round(hundredths) / 100;
}

QList<double> percentages(const QString& preset) {
    if (preset == QStringLiteral("100"))
        return {100};
    QList<double> list;
    for (const QString& piece : preset.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double value = piece.toDouble(&ok);
        if (ok)
            list.append(value);
    }
    return list;
}

QString labelAt(qsizetype i, qsizetype n) {
    if (n == 1)
        return QStringLiteral("Payment in full");
    if (i == 0)
        return QStringLiteral("Deposit");
    if (i == n - 1)
        return QStringLiteral("Final payment");
    return QStringLiteral("Stage ") + QString::number(i + 1);
}
} // namespace

QStringList PaymentSplit::presets() {
    return {QStringLiteral("100"), QStringLiteral("50/50"), QStringLiteral("30/70"),
            QStringLiteral("25/25/25/25")};
}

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
    const QList<double> shares = percentages(preset);
    const qsizetype n = shares.size();
    const QDateTime start = project.startDate;
    const QDateTime end = project.dueDate ? *project.dueDate : DayRules::adding(start, int(30 * n));
    const qint64 span = start.secsTo(end);

    std::optional<QList<TaxShare>> taxShares;
    QList<ScheduledPayment> schedule;
    for (const ScheduledPayment& payment : project.payments) {
        if (!taxShares && payment.taxShares)
            taxShares = payment.taxShares;
        if (payment.invoiceId)
            schedule.append(payment);
    }

    QList<double> amounts;
    double others = 0;
    for (qsizetype i = 0; i < n; ++i) {
        amounts.append(cents(shares[i] * project.budget / 100));
        if (i < n - 1)
            others += amounts.last();
    }
    if (n > 0)
        amounts.last() = cents(project.budget - others);

    for (qsizetype i = 0; i < n; ++i) {
        const double share = n == 1 ? 0 : double(i) / double(n - 1);
        const QDateTime due = start.addSecs(qint64(std::llround(double(span) * share)));
        schedule.append(ScheduledPayment{QUuid::createUuid(), labelAt(i, n), amounts[i], due, std::nullopt,
                                         taxShares});
    }
    return schedule;
}

double PaymentSplit::scheduled(const Project& project) {
    double sum = 0;
    for (const ScheduledPayment& payment : project.payments)
        sum += payment.amount;
    return sum;
}

std::optional<QString> PaymentSplit::footer(const Project& project, const QString& currencyCode) {
    const double total = scheduled(project);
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
