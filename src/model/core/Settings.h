/*
 * Holds the business, document and quote settings, with their starting values in the member
 * initialisers. Each struct's fields() ties its members to the keys they are stored under. Day
 * counts and number padding are stored raw and read through clamping methods, so an odd stored
 * value survives while callers get one in range. QuoteSettings has its own prefix and counter but
 * borrows its upper limit on days from Settings.
 */
#pragma once

#include "model/core/Fields.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

// RecurringInvoice uses this enum too, for its own template, so a change to the values reaches
// both.
TAMREL_LABELLED(InvoiceTemplate, classic, modern, minimal, bold)
TAMREL_LABELLED(DocumentFont, system, serif, rounded, mono)

// The business and document settings (workspace key "settings").
struct Settings {
    static QString defaultBusinessName();
    static QString defaultBrandHex();
    static QString defaultInvoiceEmailBody();
    static QString defaultReminderEmailBody();

    QString businessName = defaultBusinessName();
    // Absent is a third state beside true and false. Testing the optional itself asks only whether
    // a value is present, so read the value inside to learn the answer.
    std::optional<bool> setupDone;
    std::optional<QUuid> meId;
    std::optional<QByteArray> logo;
    QString brandHex = defaultBrandHex();
    DocumentFont font = DocumentFont::system;
    // From here to paymentLink, every member but website is copied into SentDetails by take(). A
    // further detail that must stay frozen on sent documents needs a member and a fields() entry
    // there, and a pair in forEachBusinessField().
    QString address;
    QString email;
    QString phone;
    // Not part of the sent snapshot, so SentDetails::printedSettings() passes on the live value.
    QString website;
    // Also read by chargesTax(): with a rate of 0, a number entered here is enough to make the
    // business one that charges tax.
    QString vatNumber;
    QString companyNumber;
    QString bankName;
    QString accountName;
    QString sortCode;
    QString accountNumber;
    QString iban;
    QString swift;
    QString paymentLink;
    QString currencyCode = QStringLiteral("GBP");
    std::optional<QString> taxName;
    // A value of 0 doesn't by itself mean that no tax is charged; ask chargesTax(), which also
    // looks at vatNumber.
    double defaultVAT = 0;
    // Whole numbers are kept as stored, whatever their size; rules use the clamped readings below.
    qint64 paymentTermsDays = 14;
    QString invoicePrefix = QStringLiteral("INV-");
    qint64 nextInvoiceNumber = 1;
    // Read it through padding(). With 4, counter 7 takes four digits, while 12345 keeps its five,
    // since this is a minimum.
    qint64 numberPadding = 4;
    InvoiceTemplate defaultTemplate = InvoiceTemplate::classic;
    // Frozen under another name, as SentDetails::footer.
    QString invoiceFooter = QStringLiteral("Thank you for your business.");
    std::optional<bool> firstStepsHidden;
    QString invoiceEmailSubject = QStringLiteral("Invoice {number} from {business}");
    QString invoiceEmailBody = defaultInvoiceEmailBody();
    QString reminderEmailSubject = QStringLiteral("Reminder: invoice {number} is due");
    QString reminderEmailBody = defaultReminderEmailBody();

    // Whether the business charges tax: a rate above 0, or a tax number with something visible.
    bool chargesTax() const;

    // Also the ceiling for QuoteSettings::validity(). A stored 5000 reads as 3650 and a stored -3
    // as 0, while the stored number itself is left alone.
    static constexpr int maxTermsDays = 3650;
    static constexpr int maxNumberPadding = 20; // a 64-bit counter has at most 19 digits
    // Days from issue to due date, 0 to maxTermsDays.
    int paymentTerms() const { return Json::clamped(paymentTermsDays, 0, maxTermsDays); }
    // Least count of counter digits in invoice and quote numbers, 0 to maxNumberPadding.
    int padding() const { return Json::clamped(numberPadding, 0, maxNumberPadding); }

    static auto fields() {
        using S = Settings;
        // The strings are the stored keys, so a member can be renamed freely but a changed key no
        // longer matches data already saved. A new member needs an entry here to be stored with
        // the rest.
        return fieldList(field("businessName", &S::businessName),
                         field("setupDone", &S::setupDone),
                         field("meId", &S::meId),
                         field("logo", &S::logo),
                         field("brandHex", &S::brandHex),
                         field("font", &S::font),
                         field("address", &S::address),
                         field("email", &S::email),
                         field("phone", &S::phone),
                         field("website", &S::website),
                         field("vatNumber", &S::vatNumber),
                         field("companyNumber", &S::companyNumber),
                         field("bankName", &S::bankName),
                         field("accountName", &S::accountName),
                         field("sortCode", &S::sortCode),
                         field("accountNumber", &S::accountNumber),
                         field("iban", &S::iban),
                         field("swift", &S::swift),
                         field("paymentLink", &S::paymentLink),
                         field("currencyCode", &S::currencyCode),
                         field("taxName", &S::taxName),
                         field("defaultVAT", &S::defaultVAT),
                         field("paymentTermsDays", &S::paymentTermsDays),
                         field("invoicePrefix", &S::invoicePrefix),
                         field("nextInvoiceNumber", &S::nextInvoiceNumber),
                         field("numberPadding", &S::numberPadding),
                         field("defaultTemplate", &S::defaultTemplate),
                         field("invoiceFooter", &S::invoiceFooter),
                         field("firstStepsHidden", &S::firstStepsHidden),
                         field("invoiceEmailSubject", &S::invoiceEmailSubject),
                         field("invoiceEmailBody", &S::invoiceEmailBody),
                         field("reminderEmailSubject", &S::reminderEmailSubject),
                         field("reminderEmailBody", &S::reminderEmailBody));
    }
};

// Quote numbering and the quote e-mail (workspace key "quoteSettings"); every key defaults.
struct QuoteSettings {
    static QString defaultEmailBody();

    QString prefix = QStringLiteral("Q-");
    // Counts separately from Settings::nextInvoiceNumber, so quotes and invoices each have their
    // own sequence.
    qint64 nextNumber = 1;
    qint64 validDays = 30; // kept as stored; validity() is what rules use
    QString emailSubject = QStringLiteral("Quote {number} from {business}");
    QString emailBody = defaultEmailBody();

    // Days a new quote stays valid, 0 to Settings::maxTermsDays.
    int validity() const { return Json::clamped(validDays, 0, Settings::maxTermsDays); }

    static auto fields() {
        using S = QuoteSettings;
        return fieldList(fieldOr("prefix", &S::prefix), fieldOr("nextNumber", &S::nextNumber),
                         fieldOr("validDays", &S::validDays), fieldOr("emailSubject", &S::emailSubject),
                         fieldOr("emailBody", &S::emailBody));
    }
};
