#pragma once

#include "model/core/CurrencyTotals.h"
#include "model/core/Invoice.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Unpaid invoices sorted by how many days late they are.
namespace ReceivablesAging {

struct Bucket {
    QString label;
    int firstDay = 0; // inclusive range of days late
    int lastDay = 0;
    QList<Invoice> invoices;
    CurrencyTotals amount; // balances, the home currency main
    // A late bucket with an invoice in it is shown in red; "Not yet due" never is.
    bool alarming() const { return firstDay >= 1 && !invoices.isEmpty(); }
};

// The five buckets, each always present: "Not yet due", "1–30 days late", "31–60 days late",
// "61–90 days late", "90+ days late". An invoice due on the day of `now` or later is not yet due.
QList<Bucket> buckets(const QList<Invoice>& invoices, const QString& homeCurrency, const QDateTime& now);

// Each bucket's amount as written on its row: when any row names a currency, every row does.
QStringList amountTexts(const QList<Bucket>& buckets);

} // namespace ReceivablesAging
