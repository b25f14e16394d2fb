#pragma once

#include "model/core/Clock.h"
#include "model/core/Invoice.h"
#include "model/core/TimeEntry.h"

#include <QList>
#include <QUuid>

#include <optional>

struct Database;
struct Project;
struct ScheduledPayment;
class Store;

// New invoices: blank, from a scheduled payment, from logged time. Each maker is one change.
namespace InvoiceMakers {

// An empty line at the default tax rate.
InvoiceLine blankLine(const Database& db);

// Appends the lines after the invoice's own; a lone blank line gives way to them.
void appendLines(Invoice& invoice, const QList<InvoiceLine>& lines);

// A new invoice for the workspace, not yet in it: the next number taken, due after the payment
// terms, the default template, no lines.
Invoice made(Database& db, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
             const QDateTime& issueDate);

// Adds an invoice with the lines given (a blank one when there are none).
Invoice newInvoice(Store& store, const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                   const QList<InvoiceLine>& lines, const QDateTime& issueDate = Clock::now());

// "<project>: <label>", one line per tax share; the last line takes the remainder.
QList<InvoiceLine> scheduledPaymentLines(const Database& db, const Project& project,
                                         const ScheduledPayment& payment);

// A new invoice for one scheduled payment, linked both ways, made inside an update; nothing when
// the project or the payment is not there. Does not look for an invoice the payment already has.
std::optional<Invoice> billScheduledPayment(Database& db, const QUuid& projectId, const QUuid& paymentId);

// The invoice of a scheduled payment: the live one the payment already has (`existing`, nothing
// is made, so a screen can open it), else a new one linked both ways.
struct PaymentInvoice {
    Invoice invoice;
    bool existing = false;
};
// Nothing when the project or the payment is not there.
std::optional<PaymentInvoice> invoiceFromScheduledPayment(Store& store, const QUuid& projectId,
                                                          const QUuid& paymentId);

// A new invoice for the project's billable time that no invoice bills yet (plus the free time
// of its finished tasks); nothing when there is no such billable time.
std::optional<Invoice> invoiceFromUnbilledTime(Store& store, const QUuid& projectId, bool charge);

// The project's draft with the latest issue date (the first stored among equal dates).
std::optional<Invoice> latestDraft(const Database& db, const QUuid& projectId);

// Bills the given entries of the project that no invoice bills yet: into `into` while it is a
// draft, without `into` into the project's latest draft; else into a new invoice. A sent, paid
// or void invoice is never changed. Nothing when none of the entries can be billed.
std::optional<Invoice> invoiceTime(Store& store, const QUuid& projectId, const QList<TimeEntry>& entries,
                                   const std::optional<QUuid>& into, bool charge);

// Removes the line and frees what it alone billed; an invoice left without lines gets a blank one.
void removeLine(Store& store, const QUuid& lineId, const QUuid& invoiceId);

} // namespace InvoiceMakers
