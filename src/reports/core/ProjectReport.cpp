/*
 * Builds a project's report, paints it as a PDF, files that PDF and drafts the e-mail that carries
 * it. Pages come from one private builder shared by pages() and pdfData(), so a caller of either
 * gets the same split for the same data. tempPDF() and savePDF() both write the bytes of
 * pdfData(), the first to a path made from the project's name, the second to a path the caller
 * picks. message() only records the attachment's path, so the PDF has to be written before the
 * mail goes out. Options are kept in QSettings under a key per project.
 */
#include "reports/core/ProjectReport.h"

#include "documents/core/DocumentFiles.h"
#include "documents/core/Placeholders.h"
#include "model/core/Database.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QPainter>
#include <QSettings>

#include <memory>

namespace ProjectReport {

namespace {

// Takes one snapshot of the project and shares it between the pages, which differ only in their
// slice of rows and their number. Rows are split by estimated height first, then fit() corrects
// the split with the setter's measurements. The total has to be known before a page is built,
// because each one carries it: three slices give 1 of 3, 2 of 3 and 3 of 3.
QList<ProjectReportPage> pagesWith(const Project& project, const Database& db, const ReportOptions& options,
                                   TextSetter& setter) {
    auto data = std::make_shared<const ProjectReportData>(ProjectReportData::make(project, db, options));
    const QList<ProjectReportData::Page> slices =
        ProjectReportPage::fit(*data, ProjectReportData::paginate(data->rows(db)), setter);
    QList<ProjectReportPage> out;
    out.reserve(slices.size());
    for (qsizetype i = 0; i < slices.size(); ++i)
        out << ProjectReportPage{data, slices[i], int(i + 1), int(slices.size())};
    return out;
}

// Takes the first primary contact whether or not it has an address, since only its name is used;
// clientEmail() is where an address is required.
std::optional<Contact> primaryContact(const Client& client) {
    for (const Contact& contact : client.contacts)
        if (contact.role == ContactRole::primary)
            return contact;
    return std::nullopt;
}

} // namespace

QList<ProjectReportPage> pages(const Project& project, const Database& db, const ReportOptions& options) {
    TextSetter setter;
    return pagesWith(project, db, options, setter);
}

QByteArray pdfData(const Project& project, const Database& db, const ReportOptions& options) {
    // The setter that measured the rows also paints them, so the text is drawn with the
    // measurements the split relied on.
    return DocumentFiles::a4Pdf([&](QPainter& painter, const DocumentFiles::NextPage& nextPage) {
        TextSetter setter;
        const QList<ProjectReportPage> all = pagesWith(project, db, options, setter);
        for (qsizetype i = 0; i < all.size(); ++i) {
            // The first page is already open when painting starts, so nextPage() is called only
            // between pages: twice for three. When it fails, the painting stops there and reports
            // false.
            if (i > 0 && !nextPage())
                return false;
            all[i].paint(painter, setter);
        }
        return true;
    });
}

QString fileName(const Project& project) {
    return DocumentFiles::savedName(QStringLiteral("Project report \u2013 ") +
                                    DocumentFiles::savedName(project.name) + QStringLiteral(".pdf"));
}

std::optional<QString> tempPDF(const Project& project, const Database& db, const ReportOptions& options) {
    const auto folder = DocumentFiles::privateFolder(QStringLiteral("BrindlepadInvoices"));
    if (!folder)
        return std::nullopt;
    // The path depends on the project's name alone, so making the report again replaces the file
    // instead of piling up copies.
    const QString path = QDir(*folder).filePath(DocumentFiles::attachmentName(fileName(project)));
    // write() refuses empty bytes: a PDF that couldn't be made is no attachment.
    if (DocumentFiles::write(path, pdfData(project, db, options)))
        return std::nullopt;
    return path;
}

bool savePDF(const Project& project, Store& store, const ReportOptions& options, const QString& path) {
    // write() returns a reason on failure and nothing on success, so a value here means the file
    // wasn't written.
    if (const auto error = DocumentFiles::write(path, pdfData(project, store.db(), options))) {
        store.setLastError(QStringLiteral("Couldn't save the PDF: ") + *error);
        return false;
    }
    return true;
}

ReportOptions savedOptions(const QUuid& projectId, QSettings& settings) {
    return ReportOptions::fromStored(settings.value(ReportOptions::key(projectId)));
}

ReportOptions savedOptions(const QUuid& projectId) {
    QSettings settings;
    return savedOptions(projectId, settings);
}

void save(const ReportOptions& options, const QUuid& projectId, QSettings& settings) {
    settings.setValue(ReportOptions::key(projectId), options.toMap());
}

// The function returned keeps a reference to the store, so the store must outlive it. Workspace
// and options are read at each call, which lets changes made after this point reach the
// attachment.
InvoiceExporter::ReportPdf invoiceAttachment(const Store& store) {
    return
        [&store](const Project& project) { return tempPDF(project, store.db(), savedOptions(project.id)); };
}

std::optional<QString> clientEmail(const Project& project, const Database& db) {
    const auto client = Lookups::client(db, project.clientId);
    if (!client)
        return std::nullopt;
    // A primary contact with an empty address is passed over, and a later primary one can still be
    // chosen before the billing contact is tried.
    for (const Contact& contact : client->contacts)
        if (contact.role == ContactRole::primary && !contact.email.isEmpty())
            return contact.email;
    if (const auto billing = client->billingContact())
        return billing->email;
    return std::nullopt;
}

MailMessage message(const Project& project, const Database& db, const QString& attachment) {
    QString greeting;
    if (const auto client = Lookups::client(db, project.clientId)) {
        auto contact = primaryContact(*client);
        if (!contact)
            contact = client->billingContact();
        if (contact)
            greeting = contact->name;
    }
    const auto me = Lookups::me(db);
    MailMessage mail;
    // Without an address the recipients stay as MailMessage starts them, and the rest of the mail
    // is still filled in.
    if (const auto to = clientEmail(project, db))
        mail.to = QStringList{*to};
    mail.subject = QStringLiteral("Project report: ") + project.name;
    // When nobody is marked as "me", the name's line stays empty and the business name follows
    // below it.
    mail.body = QStringLiteral("Hi ") + Placeholders::greeting(greeting) +
                QStringLiteral(",\n\nPlease find attached a report for ") + project.name +
                QStringLiteral(", showing the time spent and the tasks we carried out.\n\nMany thanks,\n") +
                (me ? me->name : QString()) + QLatin1Char('\n') + db.settings.businessName;
    mail.attachments = QStringList{attachment};
    return mail;
}

QString noRecipientMessage() {
    return QStringLiteral(
        "This client has no contact email, so your e-mail program opened without a recipient.");
}

QString noPdfMessage() {
    return QStringLiteral("The report's PDF couldn't be made, so no email was opened.");
}

} // namespace ProjectReport
