#pragma once

#include <QDateTime>

struct Invoice;

// Whether an invoice is late: the invoice's own rule (Invoice::isOverdue), which its status, the
// list, the toolbar, the sidebar badge, the finance tiles and the aging card all share.
namespace Overdue {

// A sent invoice, not void, with money still owed and its due day before the day of `now`.
bool isOverdue(const Invoice& invoice, const QDateTime& now);
bool isOverdue(const Invoice& invoice); // today

// Whole local calendar days from the invoice's due day to the day of `now`; 0 when not past.
int daysLate(const Invoice& invoice, const QDateTime& now);

} // namespace Overdue
