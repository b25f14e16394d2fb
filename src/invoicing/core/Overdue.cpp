#include "invoicing/core/Overdue.h"

#include "model/core/Invoice.h"

int Overdue::daysLate(const Invoice& invoice, const QDateTime& now) {
    if (!invoice.dueDate.isValid() || !now.isValid())
        return 0;
    // Calendar days, not 24-hour spans, so a clock change in between neither loses nor adds one.
    const qint64 days = invoice.dueDate.toLocalTime().date().daysTo(now.toLocalTime().date());
    return days > 0 ? int(days) : 0;
}

bool Overdue::isOverdue(const Invoice& invoice, const QDateTime& now) {
    return invoice.sentAt && !invoice.voided && invoice.balance() > 0.004 && daysLate(invoice, now) > 0;
}
