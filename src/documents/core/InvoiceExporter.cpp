#include "documents/core/InvoiceExporter.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/Placeholders.h"
#include "documents/core/SentDocuments.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

namespace InvoiceExporter {

namespace {

// The first word of the billing contact's name; "there" without one.
QString contactWord(const std::optional<Client>& client) {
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
            return {contact->email};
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
    const qsizetype at = body.indexOf(QLatin1String("\n\nMany thanks"));
    if (at < 0)
        return body + reportSentence();
    QString out = body;
    out.insert(at, reportSentence());
    return out;
}

} // namespace InvoiceExporter
