/*
 * Fills in a payment from an invoice's balance, checks its amount and passes it to
 * InvoiceLifecycle to be written. The draft holds no link to its invoice, so record takes the id
 * and number again. The text functions work only from the invoice and settings passed in.
 */
#include "invoicing/core/PaymentDraft.h"

#include "invoicing/core/InvoiceLifecycle.h"
#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "model/core/Invoice.h"
#include "store/core/Store.h"

PaymentDraft PaymentDraft::forInvoice(const Invoice& invoice) {
    return PaymentDraft{
        InvoicePayment::create(invoice.balance(), PaymentMethod::bankTransfer, {}, Clock::now())};
}

bool PaymentDraft::canRecord() const {
    // NaN already fails the first test; qIsFinite is there to refuse infinity.
    return payment.amount > 0 && qIsFinite(payment.amount);
}

bool PaymentDraft::record(Store& store, const QUuid& invoiceId, const QString& number) const {
    if (!canRecord())
        return false;
    // An amount refused above returns false without setting an error here.
    if (InvoiceLifecycle::recordPayment(store, invoiceId, payment))
        return true;
    store.setLastError(InvoiceLifecycle::paymentNotRecorded(number));
    return false;
}

QString PaymentDraft::heading(const Invoice& invoice) {
    return QStringLiteral("Record a payment for ") + invoice.number;
}

QString PaymentDraft::amountTitle(const Invoice& invoice, const Settings& settings) {
    return QStringLiteral("Amount (") + Fmt::symbol(invoice.currency(settings)) + QLatin1Char(')');
}

QString PaymentDraft::balanceText(const Invoice& invoice, const Settings& settings) {
    return Fmt::money(invoice.balance(), invoice.currency(settings));
}
