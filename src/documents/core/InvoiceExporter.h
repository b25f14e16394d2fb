#pragma once

#include "documents/core/MailMessage.h"

#include <QString>
#include <QStringList>

class Store;
struct Invoice;

// The invoice and reminder e-mails: their recipient, subject and body.
namespace InvoiceExporter {

// The template with each of its placeholders ("{client}", "{contact}", "{number}", "{total}",
// "{balance}", "{due_date}", "{issue_date}", "{project}", "{business}", "{me}", "{payment_link}")
// replaced, reading the workspace as it is now. One pass over the template: text that a value
// brings in is never filled again, so a client named "{total}" prints as typed.
QString fill(const QString& text, const Invoice& invoice, const Store& store);

// The e-mail of the billing contact of the invoice's client (live, else frozen); empty without one.
QStringList recipients(const Invoice& invoice, const Store& store);

// The invoice e-mail, or the reminder with `reminder`, without attachments.
MailMessage message(const Invoice& invoice, const Store& store, bool reminder);

// The sentence that says a project report goes with the invoice (starts with two line feeds).
QString reportSentence();
// The body with the report sentence before the first "\n\nMany thanks", or at the end without one.
QString withReportSentence(const QString& body);

} // namespace InvoiceExporter
