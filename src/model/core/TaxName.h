#pragma once

#include <QString>

#include <optional>

struct Settings;

// Tax words and bank-field wording that follow the home currency.
namespace TaxName {

// The tax word usual for a currency; the code is compared by Currency::key.
QString defaultFor(const QString& currencyCode);

// The tax word in effect for new documents: the typed name, else the currency's.
QString tax(const Settings& settings);

// The tax word as it reads mid-sentence ("sales tax", but "VAT" and "GST/HST" unchanged).
QString taxWord(const Settings& settings);

// Whether the business works under UK VAT: the tax word exactly "VAT", the home code pounds in
// any case (the same pounds every money sum groups by).
bool isUKVAT(const Settings& settings);

// Label of the sortCode bank field, or nothing when the field is not shown.
std::optional<QString> branchCodeLabel(const Settings& settings);

// Placeholder of the empty account-number field; empty when there is none.
QString accountNumberExample(const Settings& settings);

} // namespace TaxName
