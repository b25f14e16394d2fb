/*
 * Turns an invoice into PDF bytes, a saved file or an e-mail. pdfData builds the document as it
 * prints and render paints its pages; savePDF and tempPDF write those bytes to disk. prepareEmail
 * attaches the temporary file to the text that fill makes from the templates in the settings, and
 * email passes the result to Mailer. Failures travel up as return values; savePDF and
 * reportHandoff are where they become the store's last error.
 */
#include "documents/core/InvoiceExporter.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/DocumentFiles.h"
#include "documents/core/InvoiceDocument.h"
#include "documents/core/PageDrawing.h"
#include "documents/core/Placeholders.h"
#include "documents/core/SentDocuments.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QPainter>
#include <QStringView>

#include <array>
#include <utility>

namespace InvoiceExporter {

namespace {

// The first word of the billing contact's name; "there" without one.
QString contactWord(const std::optional<Client>& client) {
    // A missing client and one without a billing contact both end in the greeting for an empty
    // name.
    if (client)
        if (const auto contact = client->billingContact())
            return Placeholders::greeting(contact->name);
    return Placeholders::greeting(QString());
}

} // namespace

QString fill(const QString& text, const Invoice& invoice, const Store& store) {
    const Database& db = store.db();
    const Settings& settings = db.settings;
    const auto client = SentDocuments::recipient(db, invoice);
    const QString currency = invoice.currency(settings);
    const auto project = Lookups::project(store.db(), invoice.projectId);
    const auto me = Lookups::me(store.db());
    // The values are worked out whether or not the text uses them; an unknown client, project or
    // own name gives empty text rather than leaving its placeholder.
    const QList<Placeholders::Value> values{
        {QLatin1String("{client}"), client ? client->name : QString()},
        {QLatin1String("{contact}"), contactWord(client)},
        {QLatin1String("{number}"), invoice.number},
        {QLatin1String("{total}"), Fmt::money(invoice.total(), currency)},
        {QLatin1String("{balance}"), Fmt::money(invoice.balance(), currency)},
        {QLatin1String("{due_date}"), DocumentDate::longDate(invoice.dueDate)},
        {QLatin1String("{issue_date}"), DocumentDate::longDate(invoice.issueDate)},
        {QLatin1String("{project}"), project ? project->name : QString()},
        {QLatin1String("{business}"), settings.businessName},
        {QLatin1String("{me}"), me ? me->name : QString()},
        {QLatin1String("{payment_link}"), settings.paymentLink},
    };
    return Placeholders::fill(text, values);
}

QStringList recipients(const Invoice& invoice, const Store& store) {
    if (const auto client = SentDocuments::recipient(store.db(), invoice))
        if (const auto contact = client->billingContact())
            return {Mailer::trimmedAddress(contact->email)};
    return {};
}

MailMessage message(const Invoice& invoice, const Store& store, bool reminder) {
    const Settings& settings = store.db().settings;
    const QString& subject = reminder ? settings.reminderEmailSubject : settings.invoiceEmailSubject;
    const QString& body = reminder ? settings.reminderEmailBody : settings.invoiceEmailBody;
    MailMessage mail;
    mail.to = recipients(invoice, store);
    mail.subject = fill(subject, invoice, store);
    mail.body = fill(body, invoice, store);
    return mail;
}

QString reportSentence() {
    return QStringLiteral(
        "\n\nI've also attached a project report showing the time spent and the tasks carried out.");
}

QString withReportSentence(const QString& body) {
    // The match is exact, so a body that closes in other words gets the sentence at its end. In
    // "Hi\n\nMany thanks" it goes in at 2, before the line feeds: the sentence brings its own
    // blank line and the closing keeps the one it had.
    const qsizetype at = body.indexOf(QLatin1String("\n\nMany thanks"));
    if (at < 0)
        return body + reportSentence();
    QString out = body;
    out.insert(at, reportSentence());
    return out;
}

QByteArray render(const InvoiceDocument& document) {
    return DocumentFiles::a4Pdf([&document](QPainter& painter, const DocumentFiles::NextPage& nextPage) {
        TextSetter setter;
        const QList<DocumentPage> pages = document.pages();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The painter starts on the first page, so a new one is asked for only from the second
            // on; giving false here makes a4Pdf return empty bytes, not a shorter PDF.
            if (i > 0 && !nextPage())
                return false;
            PageDrawing::layout(document, pages[i], setter).paint(painter);
        }
        return true;
    });
}

QByteArray pdfData(const Invoice& invoice, const Database& db) {
    return render(InvoiceDocument::forInvoice(invoice, db, false));
}

QString fileName(const Invoice& invoice, const Database& db) {
    return DocumentFiles::documentFileName(QStringLiteral("Invoice"), invoice.number,
                                           Lookups::clientName(db, invoice.clientId));
}

PdfFile tempPDF(const Invoice& invoice, const Database& db) {
    const auto folder = DocumentFiles::privateFolder(QStringLiteral("BrindlepadInvoices"));
    // A failure must carry a text: ok() looks only at `error`, so an empty one would pass for
    // success with no path.
    if (!folder)
        return {{}, QStringLiteral("there's no private folder to write it in")};
    const QString path = QDir(*folder).filePath(DocumentFiles::attachmentName(fileName(invoice, db)));
    // A PDF that couldn't be made arrives as empty bytes, which write() reports as a failure, so
    // one check covers both making and writing.
    if (const auto error = DocumentFiles::write(path, pdfData(invoice, db)))
        return {{}, *error};
    return {path, {}};
}

bool savePDF(const Invoice& invoice, Store& store, const QString& path) {
    if (const auto error = DocumentFiles::write(path, pdfData(invoice, store.db()))) {
        store.setLastError(QStringLiteral("Couldn't save the PDF: ") + *error);
        return false;
    }
    return true;
}

std::optional<MailMessage> prepareEmail(const Invoice& invoice, const Store& store, bool reminder,
                                        const ReportPdf& report) {
    MailMessage mail = message(invoice, store, reminder);
    const PdfFile pdf = tempPDF(invoice, store.db());
    if (!pdf.ok())
        return std::nullopt;
    mail.attachments << pdf.path;
    // An empty std::function throws when called, so `report` is tested first. Without a project or
    // a finished report the e-mail goes on with the invoice alone.
    if (report)
        if (const auto project = Lookups::project(store.db(), invoice.projectId))
            if (const auto file = report(*project)) {
                mail.attachments << *file;
                // Copied before the next line adds the report sentence, so it keeps the text that
                // speaks of the invoice alone.
                mail.bodyFirstFileOnly = mail.body;
                mail.body = withReportSentence(mail.body);
            }
    return mail;
}

std::optional<Mailer::Handoff> email(const Invoice& invoice, const Store& store, bool reminder,
                                     const ReportPdf& report, const Mailer::Launcher& launcher,
                                     const Mailer::Told& refused) {
    const auto mail = prepareEmail(invoice, store, reminder, report);
    // No value means the PDF failed and Mailer was never called; a handoff that opened nothing is
    // a value with `opened` false.
    if (!mail)
        return std::nullopt;
    return Mailer::compose(*mail, launcher, refused);
}

QString noEmailMessage() {
    return QStringLiteral("The PDF couldn't be made, so no email was opened.");
}

bool reportHandoff(Store& store, const std::optional<Mailer::Handoff>& handoff) {
    if (!handoff) {
        store.setLastError(noEmailMessage());
        return false;
    }
    // A notice doesn't settle the result: `opened` is returned as it is, so a message can be
    // stored and true still given.
    if (!handoff->notice.isEmpty())
        store.setLastError(handoff->notice);
    return handoff->opened;
}

} // namespace InvoiceExporter
