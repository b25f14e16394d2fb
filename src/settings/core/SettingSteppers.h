#pragma once

#include <QString>

#include <optional>

struct Database;
struct QuoteSettings;
struct Settings;
struct StudioSettings;

// The stepper rows of the settings: their bounds, how one step moves, and their label texts,
// which preview the next numbers. Numbers in the labels are plain integers.
namespace SettingSteppers {

struct Bounds {
    qint64 low;
    qint64 high;
};
inline constexpr Bounds nextNumber{1, 999999}; // the invoice and quote counters
inline constexpr Bounds digits{1, 8};
inline constexpr Bounds paymentTerms{0, 120};
inline constexpr Bounds quoteValidity{1, 365};
inline constexpr Bounds projectNumber{1, 99999};

// The value one step up or down, kept within the bounds; nothing where the bound stops the step.
// A value stored outside the bounds stays until it is stepped.
std::optional<qint64> stepped(qint64 value, bool up, Bounds bounds);

// "Next number: 1".
QString nextInvoiceLabel(const Settings& settings);
// "Digits: 4 (next is INV-0001)": the number the next invoice gets, as new invoices take it.
QString digitsLabel(const Database& db);
// "Payment terms: 14 days".
QString paymentTermsLabel(qint64 days);
// "Next number: 1 (next is Q-0001)": quotes take the invoice digits.
QString nextQuoteLabel(const Database& db);
// "Valid for 30 days".
QString validityLabel(const QuoteSettings& quotes);
// "Next project number: 1 (next is P-0001)".
QString nextProjectLabel(const StudioSettings& studio);
// The prefix and the counter with at least four digits, from the two fields alone: the numbers
// projects already carry are not looked at.
QString projectNumberPreview(const StudioSettings& studio);

} // namespace SettingSteppers
