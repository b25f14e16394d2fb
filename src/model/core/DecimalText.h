#pragma once

#include <QString>

#include <optional>

// Strict reading of typed numbers where the whole text must be one decimal number with a point:
// no spaces inside, no grouping, no infinity or not-a-number.
namespace DecimalText {

// "1.5", "-2", "+.5", "3.", "1e2"; nothing for anything else or a value too large for a double.
std::optional<double> read(const QString& text);

// The text with spaces and tabs (not line breaks) removed from both ends.
QString trimmed(const QString& text);

} // namespace DecimalText
