#include "invoicing/core/Overdue.h"

#include "model/core/Invoice.h"

bool Overdue::isOverdue(const Invoice& invoice) {
    return invoice.status() == InvoiceStatus::overdue;
}

int Overdue::daysLate(const Invoice& invoice) {
    return isOverdue(invoice) ? invoice.daysOverdue() : 0;
}
