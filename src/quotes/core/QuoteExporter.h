#pragma once

#include "documents/core/MailMessage.h"
#include "documents/core/Mailer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Store;
struct Database;
struct Quote;

// A quote as a PDF file and as a mail to the client, printed as the documents print invoices.
namespace QuoteExporter {

// The PDF bytes of the quote's printed pages; empty when they can't be made.
QByteArray pdfData(const Quote& quote, const Store& store);

// "Quote " + number + " – " + client name + ".pdf", the client as last known, else "No client".
// Number and name are made one file name, as every document's are (DocumentFiles::savedName).
QString fileName(const Quote& quote, const Database& db);

// The user's own folder for quote PDFs, "VedoveRevuzeQuotes" in the user's runtime folder (a
// private temporary folder when the system has none), made readable by the user only. Empty
// when it can't be made or isn't the user's own folder.
QString folder();

// Writes the PDF into folder(), replacing a file of the same name, readable by the user only,
// under its file name made fit for the e-mail program (DocumentFiles::attachmentName).
// Nothing when no PDF could be made or written.
std::optional<QString> tempPDF(const Quote& quote, const Store& store);

// Writes the PDF to the chosen path; the reason when it failed.
std::optional<QString> writePDF(const Quote& quote, const Store& store, const QString& path);

// The quote mail's template with its nine placeholders filled ({client}, {contact}, {number},
// {total}, {valid_until}, {issue_date}, {project}, {business}, {me}), in one pass.
QString fill(const QString& text, const Quote& quote, const Store& store);

// The first primary contact with an e-mail address, else the billing contact; none without one.
QStringList recipients(const Quote& quote, const Store& store);

// The mail: recipients, subject and body from the quote settings, no attachments.
MailMessage message(const Quote& quote, const Store& store);

// Writes the PDF and hands the mail with it attached to the e-mail program: what became of it, or
// none, with nothing opened, when the PDF couldn't be made; `refused` as Mailer::compose calls it.
// Nothing on the quote changes.
std::optional<Mailer::Handoff> email(const Quote& quote, const Store& store,
                                     const Mailer::Launcher& launcher = Mailer::systemLauncher(),
                                     const Mailer::Told& refused = {});

} // namespace QuoteExporter
