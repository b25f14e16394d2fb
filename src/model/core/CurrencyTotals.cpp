/*
 * Adds amounts up per upper-cased currency code and writes the sums as text. The constructor fills
 * the map, the text methods only read it, and others() decides which sums besides the main one are
 * shown.
 */
#include "model/core/CurrencyTotals.h"

#include "model/core/Currency.h"
#include "model/core/Fmt.h"

#include <cmath>

namespace {

// Sums that cancel out leave float dust; anything this small counts as nothing.
bool counts(double sum) {
    // The size is compared, so -5 counts as well, and so does a single cent (0.01).
    return std::fabs(sum) > 0.004;
}

QString withCode(double sum, const QString& code) {
    return Fmt::money(sum, code) + u' ' + code;
}

} // namespace

CurrencyTotals::CurrencyTotals(const QString& main, const QList<Amount>& amounts)
    : main(Currency::key(main)) {
    // A code seen for the first time starts at 0, so 10 "usd" and 5 "USD" end as 15 under "USD".
    for (const Amount& each : amounts)
        byCurrency[Currency::key(each.currency)] += each.amount;
}

QStringList CurrencyTotals::others() const {
    QStringList codes;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) {
        if (it.key() != main && counts(it.value()))
            codes.append(it.key());
    }
    codes.sort(Qt::CaseSensitive);
    return codes;
}

QString CurrencyTotals::mainText() const {
    return Fmt::money(byCurrency.value(main, 0), main);
}

QString CurrencyTotals::text() const {
    return others().isEmpty() ? mainText() : codedText();
}

QString CurrencyTotals::codedText() const {
    const QStringList rest = others();
    QStringList parts;
    const auto mainSum = byCurrency.constFind(main);
    // A main sum of zero is left out when others count: 0 GBP and 300 USD give the USD part alone.
    if (mainSum != byCurrency.cend() && counts(*mainSum))
        parts.append(withCode(*mainSum, main));
    for (const QString& code : rest)
        parts.append(withCode(byCurrency.value(code), code));
    // Nothing counted, so the main sum is written anyway and the text is never blank.
    if (parts.isEmpty())
        return withCode(byCurrency.value(main, 0), main);
    return parts.join(QStringLiteral(" + "));
}

std::optional<QString> CurrencyTotals::othersText() const {
    const QStringList rest = others();
    if (rest.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const QString& code : rest)
        parts.append(QStringLiteral("+ ") + withCode(byCurrency.value(code), code));
    return parts.join(u' ');
}
