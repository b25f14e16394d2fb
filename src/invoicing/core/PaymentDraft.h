#pragma once

#include "model/core/InvoicePayment.h"

#include <QString>
#include <QUuid>

struct Invoice;
struct Settings;
class Store;

// The payment the payment sheet collects before it is recorded: a new one each time the sheet
// opens, received now by bank transfer, its amount the balance at that moment.
struct PaymentDraft {
    InvoicePayment payment;

    static PaymentDraft forInvoice(const Invoice& invoice);

    // Only a positive amount can be recorded; more than the balance is accepted.
    bool canRecord() const;
    // Records it on the invoice (see InvoiceLifecycle::recordPayment). When the invoice has gone
    // meanwhile (undone, binned elsewhere) nothing is written and the store's error says so.
    bool record(Store& store, const QUuid& invoiceId, const QString& number) const;

    // "Record a payment for INV-0007"
    static QString heading(const Invoice& invoice);
    // "Amount (£)"
    static QString amountTitle(const Invoice& invoice, const Settings& settings);
    // The balance as money.
    static QString balanceText(const Invoice& invoice, const Settings& settings);
};
