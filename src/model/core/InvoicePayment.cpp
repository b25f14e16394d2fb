/*
 * Gives payment methods their fixed English text and builds payment records, reading the clock
 * only when the caller passes no date.
 */
#include "model/core/InvoicePayment.h"

#include "model/core/Clock.h"

QString label(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::bankTransfer:
        return QStringLiteral("Bank transfer");
    case PaymentMethod::card:
        return QStringLiteral("Card");
    case PaymentMethod::cash:
        return QStringLiteral("Cash");
    case PaymentMethod::cheque:
        return QStringLiteral("Cheque");
    // Falls to the return after the switch, which also answers for a value outside the
    // enumeration; with no default label, compilers can warn when a new method lacks a case.
    case PaymentMethod::other:
        break;
    }
    return QStringLiteral("Other");
}

InvoicePayment InvoicePayment::create(double amount, PaymentMethod method, const QString& note,
                                      std::optional<QDateTime> date) {
    return InvoicePayment{QUuid::createUuid(), date ? *date : Clock::now(), amount, method, note};
}
