/*
 * Adds the sections for e-mail wording and for quotes. Each row is tied to one member of the
 * Settings or QuoteSettings record, and SettingsRows stores the edits and shows the values again
 * on refresh. The rows need no conversions or follow callbacks of their own; only the stepper
 * labels are worked out from the workspace.
 */
#include "settings/gui/MailAndQuoteSections.h"

#include "settings/gui/SettingsRows.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

namespace {

using SettingsEdit::field;

// The least height of each e-mail editor. SettingsRows::editor lets it grow to twice this, 220,
// before it scrolls.
constexpr int bodyHeight = 110;

void addMailWording(SettingsRows& rows, WideFormStyle* form) {
    FormSection* section = form->addSection(QStringLiteral("Email wording"));
    rows.text(section, QStringLiteral("Invoice email subject"),
              field(&Database::settings, &Settings::invoiceEmailSubject));
    rows.editor(section, QStringLiteral("Invoice email"),
                field(&Database::settings, &Settings::invoiceEmailBody), bodyHeight);
    rows.text(section, QStringLiteral("Reminder email subject"),
              field(&Database::settings, &Settings::reminderEmailSubject));
    rows.editor(section, QStringLiteral("Reminder email"),
                field(&Database::settings, &Settings::reminderEmailBody), bodyHeight);
    // The placeholders are only text here, and nothing in this function checks them. A change to
    // the supported names has to be repeated in this footer and, where it applies, in the one for
    // quotes.
    section->setFooter(
        QStringLiteral("Placeholders: {client} {contact} {number} {total} {balance} {due_date} "
                       "{issue_date} {project} {business} {me} {payment_link}. Emails open in your "
                       "e-mail program with the PDF attached, ready for you to send."));
}

// These rows edit Database::quoteSettings, so the prefix and next number of quotes are separate
// from those of invoices.
void addQuotes(SettingsRows& rows, WideFormStyle* form) {
    FormSection* section = form->addSection(QStringLiteral("Quotes"));
    rows.text(section, QStringLiteral("Number prefix"),
              field(&Database::quoteSettings, &QuoteSettings::prefix));
    rows.stepper(section, &SettingSteppers::nextQuoteLabel,
                 field(&Database::quoteSettings, &QuoteSettings::nextNumber), SettingSteppers::nextNumber);
    // validityLabel takes the quote settings and not the whole database, so a lambda passes them
    // on; nextQuoteLabel above fits as it is.
    rows.stepper(
        section, [](const Database& db) { return SettingSteppers::validityLabel(db.quoteSettings); },
        field(&Database::quoteSettings, &QuoteSettings::validDays), SettingSteppers::quoteValidity);
    rows.text(section, QStringLiteral("Quote email subject"),
              field(&Database::quoteSettings, &QuoteSettings::emailSubject));
    rows.editor(section, QStringLiteral("Quote email"),
                field(&Database::quoteSettings, &QuoteSettings::emailBody), bodyHeight);
    section->setFooter(
        QStringLiteral("Quotes use the same designs, logo and colours as invoices. Placeholders: "
                       "{client} {contact} {number} {total} {valid_until} {issue_date} {project} "
                       "{business} {me}."));
}

} // namespace

// The order of the calls is the order of the sections on the form.
void MailAndQuoteSections::add(SettingsRows& rows, WideFormStyle* form) {
    addMailWording(rows, form);
    addQuotes(rows, form);
}
