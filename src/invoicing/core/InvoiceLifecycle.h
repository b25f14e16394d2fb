#pragma once

#include "model/core/InvoicePayment.h"

#include <QString>
#include <QUuid>

#include <optional>

struct Invoice;
class Store;

// What the Invoices screen and the invoice page do to an invoice. Each operation is one change
// of the workspace (one undo step); one on an invoice that is gone does nothing.
namespace InvoiceLifecycle {

// A new draft for the client (none for no client), due after the payment terms, with one blank
// line; the number is taken. Its id.
QUuid newInvoice(Store& store, const std::optional<QUuid>& clientId);
// A draft copy: a new number, today's dates, the same client, project, lines (billing nothing),
// notes, template and currency. Its id; nothing when the source is gone.
std::optional<QUuid> duplicate(Store& store, const QUuid& id);

// "Mark as sent (without emailing)": sent now.
void markSent(Store& store, const QUuid& id);
// "Mark as draft again": the sent date is cleared, and with it the details frozen when it was sent.
void markDraft(Store& store, const QUuid& id);
// The whole balance as a bank transfer today; an unsent invoice is sent today as well.
void markFullyPaid(Store& store, const QUuid& id);
// Appends the payment; an unsent invoice takes the payment's date as its sent date. False when
// the invoice is gone, so the caller can say the payment wasn't recorded.
bool recordPayment(Store& store, const QUuid& id, const InvoicePayment& payment);
// Removes every payment with that id.
void removePayment(Store& store, const QUuid& id, const QUuid& paymentId);
// Voiding frees what the invoice bills (time, expenses, scheduled payments) and remembers it;
// restoring links back what is still free. What another invoice billed meanwhile stays there
// while the restored lines still charge it, and the restore returns the sentence saying so
// (nothing when everything came back).
std::optional<QString> setVoided(Store& store, const QUuid& id, bool voided);
// To the recently-deleted bin, freeing what it billed.
void deleteDraft(Store& store, const QUuid& id);

// A question asked before an action that takes something away.
struct Question {
    QString message;
    QString info;
    QString button;
};
Question voidQuestion(const Invoice& invoice);
Question deleteQuestion(const Invoice& invoice);
// Clearing the sent date drops the details the client's copy was printed with, so it asks first.
Question draftAgainQuestion(const Invoice& invoice);

// Said when a payment was written to an invoice that had gone meanwhile.
QString paymentNotRecorded(const QString& number);

} // namespace InvoiceLifecycle
