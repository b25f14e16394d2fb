#pragma once

#include "documents/core/MailMessage.h"
#include "documents/core/Mailer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Store;
struct Database;
struct Invoice;
struct InvoiceDocument;
struct Project;

// Printed invoices as PDF files, and the invoice and reminder e-mails that carry them.
namespace InvoiceExporter {

// The document's pages as an A4 PDF (595 by 842 points a page, fonts embedded as subsets, the
// creator "Tamrel Studio"); empty when no PDF could be made.
QByteArray render(const InvoiceDocument& document);

// The invoice as it prints (the frozen details of a sent one, no SENT stamp).
QByteArray pdfData(const Invoice& invoice, const Database& db);

// "Invoice INV-0042 – Acme.pdf"; "No client" when the client's name isn't known.
QString fileName(const Invoice& invoice, const Database& db);

// A PDF written, or why it wasn't.
struct PdfFile {
    QString path;
    QString error; // one sentence fragment; empty when written
    bool ok() const { return error.isEmpty(); }
};

// Writes the invoice's PDF into the private "BrindlepadInvoices" folder, over an earlier copy,
// under its file name made fit for the e-mail program (DocumentFiles::attachmentName).
PdfFile tempPDF(const Invoice& invoice, const Database& db);

// Writes the invoice's PDF to `path`. On failure sets the store's error to "Couldn't save the
// PDF: " and the reason, and returns false.
bool savePDF(const Invoice& invoice, Store& store, const QString& path);

// Makes the PDF of a project's report for the e-mail, or nothing.
using ReportPdf = std::function<std::optional<QString>(const Project& project)>;

// The invoice or reminder e-mail with its attachments: the invoice PDF, then the project
// report when `report` is given, the invoice has a live project and the report was made (the
// body then says so, and bodyFirstFileOnly is the body without it). None when the invoice PDF
// couldn't be written.
std::optional<MailMessage> prepareEmail(const Invoice& invoice, const Store& store, bool reminder,
                                        const ReportPdf& report = {});

// Prepares the e-mail and hands it to the e-mail program: what became of it, or none, with
// nothing opened, when the invoice PDF couldn't be made; `refused` as Mailer::compose calls it.
// Changes nothing in the workspace.
std::optional<Mailer::Handoff> email(const Invoice& invoice, const Store& store, bool reminder,
                                     const ReportPdf& report = {},
                                     const Mailer::Launcher& launcher = Mailer::systemLauncher(),
                                     const Mailer::Told& refused = {});

// What the e-mail actions report when email() gives none.
QString noEmailMessage();

// Tells the user, through the store's error, what became of a document's e-mail that didn't
// reach the e-mail program whole (no PDF, nothing opened, or a mail link without the PDF); true
// when an e-mail opened, so the did-you-send question may follow. For invoices and quotes.
bool reportHandoff(Store& store, const std::optional<Mailer::Handoff>& handoff);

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
