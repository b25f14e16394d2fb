/*
 * Creates quotes and derives from a quote's fields its amounts, its status, its tax split and the
 * currency and tax word that apply. The amounts come from LineTotals over the lines, and
 * taxShares() divides by that same subtotal. Status is worked out afresh on each call from the
 * dates and the invoice link, so it can change as days pass without an edit.
 */
#include "model/core/Quote.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/TaxName.h"

#include <algorithm>

QString label(QuoteStatus status) {
    QString text = rawValue(status);
    text[0] = text[0].toUpper();
    return text;
}

Quote Quote::create() {
    Quote quote;
    quote.id = QUuid::createUuid();
    quote.issueDate = Clock::now();
    quote.validUntil = quote.issueDate;
    return quote;
}

double Quote::subtotal() const {
    return LineTotals::subtotal(lines);
}

double Quote::vatTotal() const {
    return LineTotals::vatTotal(lines);
}

double Quote::total() const {
    return LineTotals::total(lines);
}

QuoteStatus Quote::status() const {
    // The first match wins: a quote with an invoice is invoiced whatever its dates say, and an
    // accepted one does not turn expired.
    if (invoiceId)
        return QuoteStatus::invoiced;
    if (declinedAt)
        return QuoteStatus::declined;
    if (acceptedAt)
        return QuoteStatus::accepted;
    if (!sentAt)
        return QuoteStatus::draft;
    // The quote stands through the whole of its last day, by the local calendar.
    if (DayRules::isPastDay(validUntil))
        return QuoteStatus::expired;
    return QuoteStatus::sent;
}

std::optional<QList<TaxShare>> Quote::taxShares() const {
    const double net = subtotal();
    // The negated test also turns away NaN, and it keeps the divisor below above 0.
    if (!(net > 0))
        return std::nullopt;
    QList<TaxShare> shares; // fraction holds the group's net amount until the end
    for (const InvoiceLine& line : lines) {
        const double amount = line.quantity * line.unitPrice;
        if (amount == 0)
            continue;
        auto share = std::find_if(shares.begin(), shares.end(),
                                  [&](const TaxShare& s) { return s.rate == line.vatRate; });
        if (share == shares.end())
            shares.append(TaxShare{line.vatRate, amount});
        else
            share->fraction += amount;
    }
    // With a subtotal of 200, groups of 150 and 50 become 0.75 and 0.25.
    for (TaxShare& share : shares)
        share.fraction /= net;
    std::stable_sort(shares.begin(), shares.end(),
                     [](const TaxShare& a, const TaxShare& b) { return a.rate > b.rate; });
    return shares;
}

QString Quote::currency(const Settings& settings) const {
    return currencyCode ? *currencyCode : settings.currencyCode;
}

QString Quote::tax(const Settings& settings) const {
    return taxName ? *taxName : TaxName::tax(settings);
}
