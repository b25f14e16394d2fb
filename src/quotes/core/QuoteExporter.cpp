/*
 * Turns a quote into a PDF, a file on disk and a mail. pdfData renders the pages, and both writers
 * pass those bytes to DocumentFiles::write. The mail path starts in email, which first writes the
 * PDF into the private folder, then builds the message from the quote settings' templates,
 * attaches the file and hands it all to the mailer. Quote and store are only read throughout.
 */
#include "quotes/core/QuoteExporter.h"

#include "quotes/core/QuoteList.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/DocumentFiles.h"
#include "documents/core/InvoiceDocument.h"
#include "documents/core/InvoiceExporter.h"
#include "documents/core/Placeholders.h"
#include "documents/core/SentDocuments.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"
#include "store/core/OwnerOnly.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace QuoteExporter {

namespace {

// The contact greeted: the first primary contact whatever its address, else the billing contact.
std::optional<Contact> greeted(const std::optional<Client>& client) {
    if (!client)
        return std::nullopt;
    for (const Contact& contact : client->contacts)
        if (contact.role == ContactRole::primary)
            return contact;
    return client->billingContact();
}

// The folder the runtime folder stands in for when the system has none: made once, private.
QString fallbackBase() {
    // Static, so each call gets the same folder for the life of the program; QTemporaryDir deletes
    // it with its contents when it is destroyed at exit.
    static QTemporaryDir dir;
    return dir.isValid() ? dir.path() : QString();
}

} // namespace

QByteArray pdfData(const Quote& quote, const Store& store) {
    return InvoiceExporter::render(InvoiceDocument::forQuote(quote, store.db()));
}

QString fileName(const Quote& quote, const Database& db) {
    const QString client = QuoteList::clientName(quote, db);
    return DocumentFiles::documentFileName(QStringLiteral("Quote"), quote.number, client);
}

QString folder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = fallbackBase();
    if (base.isEmpty())
        return {};
    // Only a real folder of this user's, never a link someone else put there.
    const QString path = base + QStringLiteral("/VedoveRevuzeQuotes");
    // A folder that fails the ownership check gives an empty path, which tempPDF takes as a reason
    // to write nothing.
    return makeOwnerOnlyFolder(path, ExistingFolder::mustBeOwn) ? path : QString();
}

std::optional<QString> tempPDF(const Quote& quote, const Store& store) {
    const QString dir = folder();
    if (dir.isEmpty())
        return std::nullopt;
    const QString path = QDir(dir).filePath(DocumentFiles::attachmentName(fileName(quote, store.db())));
    // write returns the reason for a failure, so a value here means that no file was made and an
    // empty optional means success.
    if (DocumentFiles::write(path, pdfData(quote, store)))
        return std::nullopt;
    return path;
}

std::optional<QString> writePDF(const Quote& quote, const Store& store, const QString& path) {
    return DocumentFiles::write(path, pdfData(quote, store));
}

QString fill(const QString& text, const Quote& quote, const Store& store) {
    const Database& db = store.db();
    const auto client = SentDocuments::recipient(db, quote);
    const auto contact = greeted(client);
    // Without a contact the greeting is still asked for, with an empty name, so the wording for
    // that case is left to Placeholders.
    const QString contactWord = Placeholders::greeting(contact ? contact->name : QString());
    const auto project = Lookups::project(db, quote.projectId);
    const auto me = Lookups::me(db);
    // Values that depend on a record that may be missing (client, project, me) fall back to empty
    // text, so their placeholders vanish from the mail instead of staying in it as "{project}".
    const QList<Placeholders::Value> values{
        {QLatin1String("{client}"), client ? client->name : QString()},
        {QLatin1String("{contact}"), contactWord},
        {QLatin1String("{number}"), quote.number},
        {QLatin1String("{total}"), Fmt::money(quote.total(), quote.currency(db.settings))},
        {QLatin1String("{valid_until}"), DocumentDate::longDate(quote.validUntil)},
        {QLatin1String("{issue_date}"), DocumentDate::longDate(quote.issueDate)},
        {QLatin1String("{project}"), project ? project->name : QString()},
        {QLatin1String("{business}"), db.settings.businessName},
        {QLatin1String("{me}"), me ? me->name : QString()},
    };
    return Placeholders::fill(text, values);
}

QStringList recipients(const Quote& quote, const Store& store) {
    const auto client = SentDocuments::recipient(store.db(), quote);
    if (!client)
        return {};
    // Unlike greeted, this passes over a primary contact without an address. If the first primary
    // has none and the second has one, the mail goes to the second while {contact} still names the
    // first.
    for (const Contact& contact : client->contacts)
        if (contact.role == ContactRole::primary && !Mailer::trimmedAddress(contact.email).isEmpty())
            return {Mailer::trimmedAddress(contact.email)};
    if (const auto billing = client->billingContact())
        return {Mailer::trimmedAddress(billing->email)};
    return {};
}

MailMessage message(const Quote& quote, const Store& store) {
    const QuoteSettings& settings = store.db().quoteSettings;
    MailMessage mail;
    mail.to = recipients(quote, store);
    mail.subject = fill(settings.emailSubject, quote, store);
    mail.body = fill(settings.emailBody, quote, store);
    return mail;
}

std::optional<Mailer::Handoff> email(const Quote& quote, const Store& store, const Mailer::Launcher& launcher,
                                     const Mailer::Told& refused) {
    // Comes before anything is handed to the mailer, so a failed PDF ends the call with no mail
    // opened.
    const auto path = tempPDF(quote, store);
    if (!path)
        return std::nullopt;
    MailMessage mail = message(quote, store);
    mail.attachments = {*path};
    return Mailer::compose(mail, launcher, refused);
}

} // namespace QuoteExporter
