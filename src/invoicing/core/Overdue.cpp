/*
 * Answers lateness questions by passing them to the invoice's own methods, taking the current time
 * from Clock when none is given.
 */
#include "invoicing/core/Overdue.h"

#include "model/core/Clock.h"
#include "model/core/Invoice.h"

bool Overdue::isOverdue(const Invoice& invoice, const QDateTime& now) {
    return invoice.isOverdue(now);
}

bool Overdue::isOverdue(const Invoice& invoice) {
    return invoice.isOverdue(Clock::now());
}

int Overdue::daysLate(const Invoice& invoice, const QDateTime& now) {
    return invoice.daysOverdue(now);
}
