/*
 * Matches currency codes regardless of case by comparing their upper-cased forms.
 */
#include "model/core/Currency.h"

namespace Currency {

QString key(const QString& code) {
    return code.toUpper();
}

bool same(const QString& a, const QString& b) {
    return key(a) == key(b);
}

} // namespace Currency
