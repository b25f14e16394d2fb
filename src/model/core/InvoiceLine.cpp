/*
 * Builds billing lines with new ids and reduces lists of them to net, tax and gross amounts, the
 * gross adding the two unrounded sums before it rounds once.
 */
#include "model/core/InvoiceLine.h"

#include "model/core/Settings.h"

#include <cmath>

InvoiceLine InvoiceLine::create(const QString& description, double quantity, double unitPrice, double vatRate,
                                std::optional<QList<QUuid>> sources) {
    return InvoiceLine{QUuid::createUuid(), description, quantity, unitPrice, vatRate, std::move(sources)};
}

InvoiceLine InvoiceLine::blank(const Settings& settings) {
    return create(QString(), 1, 0, settings.defaultVAT);
}

double LineTotals::roundToCents(double amount) {
    return std::round(amount * 100) / 100;
}

double LineTotals::subtotal(const QList<InvoiceLine>& lines) {
    double sum = 0;
    for (const InvoiceLine& line : lines)
        sum += line.quantity * line.unitPrice;
    return sum;
}

double LineTotals::vatTotal(const QList<InvoiceLine>& lines) {
    double sum = 0;
    for (const InvoiceLine& line : lines)
        sum += line.quantity * line.unitPrice * line.vatRate / 100;
    return sum;
}

double LineTotals::total(const QList<InvoiceLine>& lines) {
    // Three lines of 1 × 0.33 at 20 % give 0.99 + 0.198 = 1.188, so 1.19; rounding each line's tax
    // to 0.07 first would give 1.20.
    return roundToCents(subtotal(lines) + vatTotal(lines));
}
