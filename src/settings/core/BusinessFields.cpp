/*
 * Derives the wording of the business fields from a Settings value on each call, storing nothing
 * itself. Names in force, branch labels and examples come from TaxName, so a change of currency or
 * tax name shows the next time a caller asks. Only taxNameFromText goes the other way, from typed
 * text to the value to store.
 */
#include "settings/core/BusinessFields.h"

#include "model/core/Settings.h"
#include "model/core/TaxName.h"

QStringList BusinessFields::currencies() {
    return {QStringLiteral("GBP"), QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("AUD"),
            QStringLiteral("CAD"), QStringLiteral("NZD"), QStringLiteral("CHF"), QStringLiteral("SEK"),
            QStringLiteral("NOK"), QStringLiteral("DKK"), QStringLiteral("ZAR")};
}

QString BusinessFields::taxNumberLabel(const Settings& settings) {
    return TaxName::tax(settings) + QStringLiteral(" number");
}

QString BusinessFields::taxNameText(const Settings& settings) {
    return settings.taxName.value_or(QString());
}

QString BusinessFields::taxNamePlaceholder(const Settings& settings) {
    return TaxName::defaultFor(settings.currencyCode);
}

// Undoes taxNameText: no name shows as an empty field, and an empty field goes back to no name.
// Nothing is trimmed, so a single space is kept as a name.
std::optional<QString> BusinessFields::taxNameFromText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString BusinessFields::taxNote(const Settings& settings) {
    return QStringLiteral(
               "Tax name is what invoices, quotes and the app call sales tax: VAT, GST, Sales tax… "
               "Not registered? Set the default tax rate to 0 and leave the ") +
           TaxName::tax(settings) +
           QStringLiteral(
               " number blank. Leave the tax name blank to use the usual name for your currency (") +
           TaxName::defaultFor(settings.currencyCode) + QStringLiteral(" for ") + settings.currencyCode +
           QStringLiteral("). Invoices and quotes already sent keep the name they went out with.");
}

BusinessFields::BranchRow BusinessFields::branchRow(const Settings& settings) {
    const std::optional<QString> label = TaxName::branchCodeLabel(settings);
    if (!label)
        return {QStringLiteral("Bank and branch"), QString(), false};
    // Any label but "BSB" gets the sort code example, so a further kind of branch code needs its
    // own case here.
    const QString placeholder =
        *label == u"BSB" ? QStringLiteral("e.g. 062-000") : QStringLiteral("e.g. 12-34-56");
    return {*label, placeholder, true};
}

bool BusinessFields::showsBranchRow(const Settings& settings) {
    return branchRow(settings).usual || !settings.sortCode.isEmpty();
}

QString BusinessFields::accountNumberPlaceholder(const Settings& settings) {
    return TaxName::accountNumberExample(settings);
}
