#pragma once

#include <QString>

// The one rule for telling currency codes apart: "gbp" and "GBP" are the same pounds.
namespace Currency {

// The code as money is grouped and compared by: upper-cased, nothing trimmed.
QString key(const QString& code);

// Whether two codes name the same currency.
bool same(const QString& a, const QString& b);

} // namespace Currency
