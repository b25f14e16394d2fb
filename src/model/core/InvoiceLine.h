#pragma once

#include "model/core/Fields.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Settings;

// One line of an invoice, a quote or a recurring invoice.
struct InvoiceLine {
    QUuid id;
    QString description;
    double quantity = 1;
    double unitPrice = 0;
    double vatRate = 0; // percent
    // What the line bills (time entries, expenses or a scheduled payment); absent on typed lines.
    std::optional<QList<QUuid>> sources;

    // A new line with a new id.
    static InvoiceLine create(const QString& description = {}, double quantity = 1, double unitPrice = 0,
                              double vatRate = 0, std::optional<QList<QUuid>> sources = std::nullopt);
    // The line that fills an otherwise empty document: no text, quantity 1 at price 0, the default rate.
    static InvoiceLine blank(const Settings& settings);

    static auto fields() {
        using L = InvoiceLine;
        return fieldList(field("id", &L::id),
                         field("description", &L::description),
                         field("quantity", &L::quantity),
                         field("unitPrice", &L::unitPrice),
                         field("vatRate", &L::vatRate),
                         field("sources", &L::sources));
    }
};

// The money rules shared by invoices, quotes and recurring templates. Tax is summed unrounded;
// only a document's total meets the cent.
namespace LineTotals {
// Half away from zero, after multiplying by 100 in binary floating point (1.005 gives 1.00).
double roundToCents(double amount);
// Sum of quantity × unit price, in list order.
double subtotal(const QList<InvoiceLine>& lines);
// Sum of quantity × unit price × rate ÷ 100, in list order, not rounded per line.
double vatTotal(const QList<InvoiceLine>& lines);
// Subtotal plus tax, rounded to cents.
double total(const QList<InvoiceLine>& lines);
} // namespace LineTotals
