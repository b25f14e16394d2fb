#pragma once

struct Invoice;

// Whether an invoice is late. The rule itself is the invoice's status (a sent or part-paid
// invoice past its due day with something still owed), so the list, the toolbar, the sidebar
// badge and the reminders all agree; read it through here.
namespace Overdue {

// Past its due day with a balance left; a void, paid or zero-balance invoice never is.
bool isOverdue(const Invoice& invoice);
// Whole local days past the due day while overdue; 0 otherwise.
int daysLate(const Invoice& invoice);

} // namespace Overdue
