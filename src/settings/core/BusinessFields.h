#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct Settings;

// The business fields that follow the home currency, as the settings and the first-run setup
// show them: the tax name and number, and the bank-branch and account-number rows.
namespace BusinessFields {

// The home currencies offered, in order.
QStringList currencies();

// The tax number's label: the tax name in force and " number" ("VAT number", "GST number").
QString taxNumberLabel(const Settings& settings);

// The tax-name field shows the stored name as typed, or nothing; its placeholder is the usual
// name of the currency, so an empty field shows the name that applies.
QString taxNameText(const Settings& settings);
QString taxNamePlaceholder(const Settings& settings);
// What the field stores for `text`: the text as typed, or no name at all for an empty field.
std::optional<QString> taxNameFromText(const QString& text);

// The note under the invoice settings: what the tax name is, with the name in force and the
// currency's usual one.
QString taxNote(const Settings& settings);

// The bank-branch row (the sortCode field), from the currency code in upper case.
struct BranchRow {
    QString label;       // "BSB", "Sort code", or "Bank and branch" where there are no branch codes
    QString placeholder; // "e.g. 062-000" for a BSB, "e.g. 12-34-56" for a sort code, else empty
    bool usual = true;   // false for a currency without branch codes (NZD)
};
BranchRow branchRow(const Settings& settings);
// Whether the settings show the row: always where the currency has branch codes, elsewhere only
// while it holds a value, so an earlier entry can be seen and cleared.
bool showsBranchRow(const Settings& settings);

// The account-number field's placeholder ("e.g. 12345678" for AUD; empty for most currencies).
QString accountNumberPlaceholder(const Settings& settings);

} // namespace BusinessFields
