#pragma once

#include "model/core/Project.h"

#include <QList>
#include <QString>
#include <QStringList>

// Splitting a project's budget into a payment schedule by a preset.
namespace PaymentSplit {

// "100" (shown "In full"), "50/50", "30/70", "25/25/25/25".
QStringList presets();
QString presetTitle(const QString& preset);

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
