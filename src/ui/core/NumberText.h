#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// How typed amounts, quantities, rates and hours are shown and read back, in the user's locale.
namespace NumberText {

// Whole values without fraction digits, others with two to four (rounded to four), with the
// locale's decimal and grouping separators: 1234.5 shows as "1,234.50" in British English.
QString display(double value, const QLocale& locale = QLocale());

// Reads a typed number when the whole text is one: a currency symbol or percent sign before or
// after it, the locale's grouping separators (and spaces) ignored and its decimal separator
// accepted, "5." and ".5" allowed. Nothing for anything else: a letter anywhere ("£1OO", "12abc"),
// "1.2.3", "-", "", or a value too large to be finite.
std::optional<double> parse(const QString& text, const QLocale& locale = QLocale());

// The text with spaces and tabs (not line breaks) removed from both ends.
QString trimmed(const QString& text);

} // namespace NumberText
