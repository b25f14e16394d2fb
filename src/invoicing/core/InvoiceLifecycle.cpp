/*
 * Moves an invoice through its life by changing its facts: the sent date, the payments and the
 * void mark. No status is set here. Simple changes go through InvoiceEditing::edit, while
 * creating, voiding and binning are passed to InvoiceMakers, BillingLinks and Bin. The Question
 * functions only supply wording: the operations run without asking, so a caller has to ask
 * beforehand.
 */
#include "invoicing/core/InvoiceLifecycle.h"

#include "invoicing/core/InvoiceEditing.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "store/core/BillingLinks.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

namespace InvoiceLifecycle {

namespace {
using InvoiceEditing::edit;
} // namespace

QUuid newInvoice(Store& store, const std::optional<QUuid>& clientId) {
    return InvoiceMakers::newInvoice(store, clientId, std::nullopt, {}, Clock::now()).id;
}

std::optional<QUuid> duplicate(Store& store, const QUuid& id) {
    // Filled only inside the update, so it stays empty when the source is gone.
    std::optional<QUuid> copyId;
    store.update([&](Database& db) {
        const Invoice* found = std::as_const(db.invoices).byId(id);
        if (!found)
            return false;
        // A copy, not a reference: made() gets the writable database and the append below may move
        // the stored invoices, so the pointer can't be relied on after this.
        const Invoice source = *found;
        Invoice copy = InvoiceMakers::made(db, source.clientId, source.projectId, Clock::now());
        // Lines are built from four values instead of copied, which leaves their sources behind.
        // Otherwise two invoices would charge for the same work.
        for (const InvoiceLine& line : source.lines)
            copy.lines.append(
                InvoiceLine::create(line.description, line.quantity, line.unitPrice, line.vatRate));
        if (copy.lines.isEmpty())
            copy.lines.append(InvoiceMakers::blankLine(db));
        copy.notes = source.notes;
        copy.template_ = source.template_;
        // The copy bills in the same money and tax word as the original, not quietly in the home
        // currency or with the home tax word frozen onto a foreign invoice.
        copy.currencyCode = source.currencyCode;
        copy.taxName = source.taxName;
        db.invoices.append(copy);
        copyId = copy.id;
        return true;
    });
    return copyId;
}

void markSent(Store& store, const QUuid& id) {
    edit(store, id, [](Invoice& invoice) { invoice.sentAt = Clock::now(); });
}

// Payments stay where they are, so an unsent invoice can hold some.
void markDraft(Store& store, const QUuid& id) {
    edit(store, id, [](Invoice& invoice) { invoice.sentAt.reset(); });
}

void markFullyPaid(Store& store, const QUuid& id) {
    edit(store, id, [](Invoice& invoice) {
        // Read once, so that the payment and the sent date are the same instant.
        const QDateTime now = Clock::now();
        // The balance is worked out before the payment is added: with a total of 290 and 100
        // already paid, 190 is recorded.
        invoice.payments.append(
            InvoicePayment::create(invoice.balance(), PaymentMethod::bankTransfer, {}, now));
        if (!invoice.sentAt)
            invoice.sentAt = now;
    });
}

bool recordPayment(Store& store, const QUuid& id, const InvoicePayment& payment) {
    return edit(store, id, [&](Invoice& invoice) {
        invoice.payments.append(payment);
        // A sent invoice keeps its date, even when the payment is dated earlier.
        if (!invoice.sentAt)
            invoice.sentAt = payment.date;
    });
}

void removePayment(Store& store, const QUuid& id, const QUuid& paymentId) {
    edit(store, id, [&](Database&, Invoice& invoice) {
        // An unknown payment id removes nothing, so the edit declines and nothing is written. The
        // sent date stays, even if this payment had set it.
        return invoice.payments.removeIf([&](const InvoicePayment& p) { return p.id == paymentId; }) > 0;
    });
}

std::optional<QString> setVoided(Store& store, const QUuid& id, bool voided) {
    const QList<BillingLinks::BilledElsewhere> elsewhere = BillingLinks::setVoided(store, id, voided);
    // Looked up after the change, because its number is needed for the sentence and the invoice
    // may not be there.
    const Invoice* invoice = store.db().invoices.byId(id);
    if (elsewhere.isEmpty() || !invoice)
        return std::nullopt;
    return BillingLinks::stillCharged(store.db(), invoice->number, elsewhere);
}

void deleteDraft(Store& store, const QUuid& id) {
    Bin::binInvoice(store, id);
}

Question voidQuestion(const Invoice& invoice) {
    return {
        QStringLiteral("Void ") + invoice.number + QLatin1Char('?'),
        QStringLiteral(
            "It stays on record but no longer counts as owed. Its time and expenses can be billed again."),
        QStringLiteral("Void")};
}

Question deleteQuestion(const Invoice& invoice) {
    return {QStringLiteral("Delete ") + invoice.number + QLatin1Char('?'), QString(),
            QStringLiteral("Delete")};
}

// This text describes what markDraft leads to, so the two have to be changed together.
Question draftAgainQuestion(const Invoice& invoice) {
    return {QStringLiteral("Mark ") + invoice.number + QStringLiteral(" as a draft again?"),
            QStringLiteral(
                "Its sent date is cleared and it can be edited again. The client, project and business "
                "details it was sent with are no longer kept: it will print the current ones, which may "
                "differ from the copy your client has."),
            QStringLiteral("Mark as Draft")};
}

// Takes the number as text because there is no invoice left to read it from.
QString paymentNotRecorded(const QString& number) {
    return number + QStringLiteral(" is no longer there, so the payment wasn't recorded.");
}

} // namespace InvoiceLifecycle
