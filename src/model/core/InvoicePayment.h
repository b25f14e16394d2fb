#pragma once

#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(PaymentMethod, bankTransfer, card, cash, cheque, other)

QString label(PaymentMethod method);

// One payment received against an invoice, in the invoice's currency.
struct InvoicePayment {
    QUuid id;
    QDateTime date;
    double amount = 0;
    PaymentMethod method = PaymentMethod::bankTransfer;
    QString note;

    // A new payment with a new id, received at `date` (now when not given).
    static InvoicePayment create(double amount, PaymentMethod method, const QString& note = {},
                                 std::optional<QDateTime> date = std::nullopt);

    static auto fields() {
        using P = InvoicePayment;
        return fieldList(field("id", &P::id), field("date", &P::date), field("amount", &P::amount),
                         field("method", &P::method), field("note", &P::note));
    }
};
