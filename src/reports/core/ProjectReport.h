#pragma once

#include "documents/core/InvoiceExporter.h"
#include "documents/core/MailMessage.h"
#include "reports/core/ProjectReportPage.h"
#include "reports/core/ReportOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class QSettings;
class Store;
struct Database;
struct Project;

// The project report: its pages, its PDF, its files, its options and its e-mail. Reads the
// workspace, never changes it.
namespace ProjectReport {

// The report's pages: the estimated pages of ProjectReportData::paginate, then checked against the
// measured heights of the rows (ProjectReportPage::fit). Always at least one.
QList<ProjectReportPage> pages(const Project& project, const Database& db, const ReportOptions& options);

// Every page as one 595 by 842 point page of a PDF whose creator is "Tamrel Studio"; empty when
// no PDF could be made.
QByteArray pdfData(const Project& project, const Database& db, const ReportOptions& options);

// "Project report – " and the project's name made fit for a file name ("/" becomes "-"), ".pdf".
QString fileName(const Project& project);

// Writes the PDF into the private "BrindlepadInvoices" folder the invoices' PDFs use, over an
// earlier copy, under its file name made fit for the e-mail program; its path, or nothing when
// no PDF was made or written.
std::optional<QString> tempPDF(const Project& project, const Database& db, const ReportOptions& options);

// Writes the PDF to `path`. A PDF that couldn't be made or written sets the store's error to
// "Couldn't save the PDF: " and the reason, and gives false.
bool savePDF(const Project& project, Store& store, const ReportOptions& options, const QString& path);

// The options stored for the project (defaults where nothing usable is stored), and storing them.
ReportOptions savedOptions(const QUuid& projectId, QSettings& settings);
ReportOptions savedOptions(const QUuid& projectId);
void save(const ReportOptions& options, const QUuid& projectId, QSettings& settings);

// The report an invoice e-mail attaches: the project's, with the options last stored for it,
// written as tempPDF() does, reading the store's workspace when the e-mail is made.
InvoiceExporter::ReportPdf invoiceAttachment(const Store& store);

// Where the report goes: the first primary contact with an address, else the billing contact's
// address; none without a client.
std::optional<QString> clientEmail(const Project& project, const Database& db);

// The e-mail to the client with the report attached from `attachment`: "Project report: " and
// the name, greeting the primary (else billing) contact by first name, signed by the team member
// who is "me" and the business.
MailMessage message(const Project& project, const Database& db, const QString& attachment);

// What "Email to client" says when the client has no address to send to.
QString noRecipientMessage();
// What it says when the report's PDF couldn't be made.
QString noPdfMessage();

} // namespace ProjectReport
