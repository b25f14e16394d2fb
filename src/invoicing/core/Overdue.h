#pragma once

#include <QDateTime>

struct Invoice;

// The one rule for "overdue", used by the finance tiles, the aging card and the sidebar badge.
namespace Overdue {

// Whole local calendar days from the invoice's due day to the day of `now`; 0 when not past.
int daysLate(const Invoice& invoice, const QDateTime& now);

// A sent invoice, not void, with money still owed and its due day before the day of `now`.
// An invoice with nothing left to pay is never overdue.
bool isOverdue(const Invoice& invoice, const QDateTime& now);

} // namespace Overdue
