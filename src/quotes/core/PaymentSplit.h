#pragma once

#include "model/core/ScheduledPayment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A budget split into dated, labelled part payments by a percentage pattern such as "30/70".
// The tax shares the payments carry come from the quote (Quote::taxShares in model/core/Quote.h).
namespace PaymentSplit {

// The patterns offered to the user, in order: "100", "50/50", "30/70", "25/25/25/25".
const QStringList& patterns();

// The percentages a pattern reads as: "100" alone, else the pieces between "/" that read as
// numbers (empty and unreadable pieces dropped).
QList<double> percentages(const QString& pattern);

// One payment per percentage, in order: "Payment in full" alone, else "Deposit", "Stage 2" … and
// "Final payment". Every amount but the last is its share rounded to cents; the last takes the
// remainder, so they add up to the budget whatever the percentages add up to. The first is due at
// `start`, the last at `end` (without one, 30 days per payment after the start), the others evenly
// in between. New ids, no invoices, no tax shares. Empty when the pattern reads as no percentages.
QList<ScheduledPayment> schedule(double budget, const QString& pattern, const QDateTime& start,
                                 const std::optional<QDateTime>& end);

} // namespace PaymentSplit
