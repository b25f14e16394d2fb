/*
 * Works out an invoice's money, lateness and status afresh on each call from its lines, payments,
 * dates and flags. The status rests on the balance, and the balance on the line total less the
 * payments, so a change to its rounding or its floor at zero also moves the paid and overdue
 * decisions.
 */
#include "model/core/Invoice.h"

#include "model/core/Clock.h"
#include "model/core/TaxName.h"

QString label(InvoiceStatus status) {
    switch (status) {
    case InvoiceStatus::draft:
        return QStringLiteral("Draft");
    case InvoiceStatus::sent:
        return QStringLiteral("Sent");
    case InvoiceStatus::partial:
        return QStringLiteral("Part paid");
    case InvoiceStatus::overdue:
        return QStringLiteral("Overdue");
    case InvoiceStatus::paid:
        return QStringLiteral("Paid");
    case InvoiceStatus::void_:
        break;
    }
    return QStringLiteral("Void");
}

Invoice Invoice::create() {
    Invoice invoice;
    invoice.id = QUuid::createUuid();
    invoice.issueDate = Clock::now();
    invoice.dueDate = invoice.issueDate;
    return invoice;
}

double Invoice::subtotal() const {
    return LineTotals::subtotal(lines);
}

double Invoice::vatTotal() const {
    return LineTotals::vatTotal(lines);
}

double Invoice::total() const {
    return LineTotals::total(lines);
}

double Invoice::paid() const {
    double sum = 0;
    for (const InvoicePayment& payment : payments)
        sum += payment.amount;
    return sum;
}

double Invoice::balance() const {
    if (voided)
        return 0;
    double owed = total() - paid();
    if (!(owed >= 0)) // overpaid, or not a number
        owed = 0;
    return LineTotals::roundToCents(owed);
}

int Invoice::daysOverdue() const {
    return daysOverdue(Clock::now());
}

int Invoice::daysOverdue(const QDateTime& now) const {
    if (!dueDate.isValid() || !now.isValid())
        return 0;
    // Counting calendar days, not 24-hour spans, so a clock change in between neither loses nor adds one.
    const qint64 days = dueDate.toLocalTime().date().daysTo(now.toLocalTime().date());
    return days > 0 ? int(days) : 0;
}

bool Invoice::isOwed() const {
    // The balance comes in whole cents, so 0.004 parts 0.00 from 0.01 without testing doubles for
    // equality.
    return sentAt && !voided && balance() > 0.004;
}

bool Invoice::isOverdue(const QDateTime& now) const {
    return isOwed() && daysOverdue(now) > 0;
}

InvoiceStatus Invoice::status() const {
    return status(Clock::now());
}

InvoiceStatus Invoice::status(const QDateTime& now) const {
    // Must come first: a voided invoice has a balance of 0, so one totalling 100.00 would pass the
    // next test and read as paid.
    if (voided)
        return InvoiceStatus::void_;
    // Without the test on the total, an unsent invoice totalling 0 would read as paid rather than
    // draft.
    if (total() > 0 && balance() <= 0.004)
        return InvoiceStatus::paid;
    const double received = paid();
    if (!sentAt && received == 0)
        return InvoiceStatus::draft;
    // Tested before part paid, so a sent invoice of 100.00 with 40.00 received turns overdue once
    // its due day has passed. Unsent, it can't be overdue and reads as part paid.
    if (isOverdue(now))
        return InvoiceStatus::overdue;
    if (received > 0)
        return InvoiceStatus::partial;
    return InvoiceStatus::sent;
}

QString Invoice::currency(const Settings& settings) const {
    return currencyCode ? *currencyCode : settings.currencyCode;
}

QString Invoice::tax(const Settings& settings) const {
    return taxName ? *taxName : TaxName::tax(settings);
}
