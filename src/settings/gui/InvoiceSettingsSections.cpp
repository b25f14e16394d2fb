/*
 * Adds two form sections whose rows show and edit the invoice settings. Each row is tied to a
 * SettingsEdit::Field, a pair of read and write functions, and SettingsRows uses the pair to store
 * edits and to show the value again. Plain members use field() directly; the tax name, the
 * currency and the template need a conversion between what is stored and what the row shows. Texts
 * that depend on the settings, such as placeholders and the tax note, are set in follow callbacks,
 * which run once when added and again on each refresh.
 */
#include "settings/gui/InvoiceSettingsSections.h"

#include "settings/core/BusinessFields.h"
#include "settings/core/SettingChoices.h"
#include "settings/gui/SettingsRows.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/WideFormStyle.h"

#include <QLineEdit>

namespace {

using SettingsEdit::field;

// The stored tax name as the field shows it; an emptied field stores none.
SettingsEdit::Field<QString> taxNameField() {
    // The two conversions have to agree. After an edit the text row compares its own text with
    // this result, and a difference would replace what the user is typing and move the cursor.
    return {[](const Database& db) { return BusinessFields::taxNameText(db.settings); },
            [](Store& store, const QString& text) {
                return SettingsEdit::edit(store, &Database::settings, [&](Settings& s) {
                    s.taxName = BusinessFields::taxNameFromText(text);
                });
            }};
}

// The home currency as its place among the offered ones; a code not offered shows no choice.
SettingsEdit::Field<int> currencyField() {
    return {[](const Database& db) {
                return int(BusinessFields::currencies().indexOf(db.settings.currencyCode));
            },
            [](Store& store, int index) {
                // value() gives an empty string for an index outside the list, such as -1. The
                // test below then returns false without an edit, so the stored currency stays as
                // it was.
                const QString code = BusinessFields::currencies().value(index);
                return !code.isEmpty() && SettingsEdit::edit(store, &Database::settings,
                                                             [&](Settings& s) { s.currencyCode = code; });
            }};
}

// The labels must stay in the order of the cases, with none left out. caseIndex casts the picker's
// index straight to an InvoiceTemplate, so the label at place 2 has to belong to the case with the
// value 2, or another template would be stored than the one picked.
QStringList templateLabels() {
    QStringList labels;
    for (InvoiceTemplate value : allCases<InvoiceTemplate>())
        labels << SettingChoices::templateLabel(value);
    return labels;
}

void addTaxRows(SettingsRows& rows, FormSection* section) {
    QLineEdit* taxName = rows.text(section, QStringLiteral("Tax name"), taxNameField(), 220);
    // The placeholder is worked out from the settings, so it is set again on each refresh instead
    // of once.
    rows.follow([taxName](const Database& db) {
        taxName->setPlaceholderText(BusinessFields::taxNamePlaceholder(db.settings));
    });
    rows.number(section, QStringLiteral("Default tax rate (%)"),
                field(&Database::settings, &Settings::defaultVAT));
}

void addInvoices(SettingsRows& rows, WideFormStyle* form) {
    FormSection* section = form->addSection(QStringLiteral("Invoices"));
    rows.picker(section, QStringLiteral("Default template"), templateLabels(),
                caseIndex(&Database::settings, &Settings::defaultTemplate));
    rows.text(section, QStringLiteral("Number prefix"), field(&Database::settings, &Settings::invoicePrefix));
    // The label is made from the whole settings record and not just from the number being stepped,
    // while the buttons change nextInvoiceNumber alone.
    rows.stepper(
        section, [](const Database& db) { return SettingSteppers::nextInvoiceLabel(db.settings); },
        field(&Database::settings, &Settings::nextInvoiceNumber), SettingSteppers::nextNumber);
    rows.stepper(section, &SettingSteppers::digitsLabel, field(&Database::settings, &Settings::numberPadding),
                 SettingSteppers::digits);
    rows.stepper(
        section,
        [](const Database& db) { return SettingSteppers::paymentTermsLabel(db.settings.paymentTermsDays); },
        field(&Database::settings, &Settings::paymentTermsDays), SettingSteppers::paymentTerms);
    // The choices and the index in currencyField come from the same list. Sorting or filtering
    // only one of them would store the wrong code.
    rows.picker(section, QStringLiteral("Currency"), BusinessFields::currencies(), currencyField());
    addTaxRows(rows, section);
    rows.text(section, QStringLiteral("Footer"), field(&Database::settings, &Settings::invoiceFooter));
    // The footer is added empty to get hold of the label inside it. The callback then fills it at
    // once, and the text follows later changes of the settings. It uses the pointer directly, so
    // the footer has to contain a FitLabel.
    FitLabel* note = section->setFooter(QString())->findChild<FitLabel*>();
    rows.follow([note](const Database& db) { note->setText(BusinessFields::taxNote(db.settings)); });
}

void addPaymentDetails(SettingsRows& rows, WideFormStyle* form) {
    FormSection* section = form->addSection(QStringLiteral("Payment details shown on invoices"));
    rows.text(section, QStringLiteral("Bank name"), field(&Database::settings, &Settings::bankName));
    rows.text(section, QStringLiteral("Account name"), field(&Database::settings, &Settings::accountName));
    // The label is left empty because it depends on the settings; the callback below sets it
    // before this function returns.
    QLineEdit* branch = rows.text(section, QString(), field(&Database::settings, &Settings::sortCode));
    QLineEdit* account = rows.text(section, QStringLiteral("Account number"),
                                   field(&Database::settings, &Settings::accountNumber));
    // Added after both rows because it changes both. It only adjusts how they look: when the
    // branch row is hidden, the stored sortCode is kept and shows again with the row.
    rows.follow([section, branch, account](const Database& db) {
        const BusinessFields::BranchRow row = BusinessFields::branchRow(db.settings);
        SettingsRows::setLabel(branch, row.label);
        branch->setPlaceholderText(row.placeholder);
        section->setRowVisible(SettingsRows::rowOf(branch), BusinessFields::showsBranchRow(db.settings));
        account->setPlaceholderText(BusinessFields::accountNumberPlaceholder(db.settings));
    });
    rows.text(section, QStringLiteral("IBAN"), field(&Database::settings, &Settings::iban));
    rows.text(section, QStringLiteral("SWIFT / BIC"), field(&Database::settings, &Settings::swift));
    rows.text(section, QStringLiteral("Online payment link (optional)"),
              field(&Database::settings, &Settings::paymentLink));
    section->setFooter(
        QStringLiteral("Paste a payment link from a service such as Stripe or PayPal and it is "
                       "printed on every invoice."));
}

} // namespace

// The order of the calls is the order in which the sections are added to the form.
void InvoiceSettingsSections::add(SettingsRows& rows, WideFormStyle* form) {
    addInvoices(rows, form);
    addPaymentDetails(rows, form);
}
