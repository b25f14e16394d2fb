#pragma once

#include "model/core/Project.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A budget split into dated, labelled part payments by a percentage pattern such as "30/70": a
// project's schedule, and the one a quote proposes for the project it becomes.
namespace PaymentSplit {

// The patterns offered to the user, in order: "100" (shown "In full"), "50/50", "30/70",
// "25/25/25/25".
const QStringList& patterns();
inline const QStringList& presets() { return patterns(); }
QString presetTitle(const QString& preset);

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

// Whether replacing the schedule must ask first: it holds invoiced payments, which are kept.
bool replacingAsks(const Project& project);

// The schedule after splitting `project.budget` by the preset: the invoiced payments kept first,
// then one new payment per percentage, amounts to the cent adding up to the budget (the last takes
// the remainder), due from the start date to the due date (or 30 days a payment), carrying the tax
// shares of the first payment that has some.
QList<ScheduledPayment> split(const Project& project, const QString& preset);

// The sum of every payment, invoiced ones included.
double scheduled(const Project& project);
// "Scheduled £900.00 of £1,000.00 budget." when the schedule misses the budget by more than a
// cent; nothing otherwise or without a budget.
std::optional<QString> footer(const Project& project, const QString& currencyCode);

// A new payment at the end: "Payment <n>", 0, due now.
ScheduledPayment added(const Project& project);

} // namespace PaymentSplit
