/*
 * Works out one stepper move and builds the texts beside the steppers. The labels only read the
 * records passed in, so previewing a number does not use it up. Invoice and quote previews come
 * from Numbering, while the project preview is put together here.
 */
#include "settings/core/SettingSteppers.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Numbering.h"

#include <algorithm>

std::optional<qint64> SettingSteppers::stepped(qint64 value, bool up, Bounds bounds) {
    // Only the bound in the direction of travel stops a step. With bounds 0 to 120, a stored 200
    // cannot go up but can go down: 199 is then clamped to 120.
    if (up ? value >= bounds.high : value <= bounds.low)
        return std::nullopt;
    return std::clamp(up ? value + 1 : value - 1, bounds.low, bounds.high);
}

QString SettingSteppers::nextInvoiceLabel(const Settings& settings) {
    return QStringLiteral("Next number: ") + QString::number(settings.nextInvoiceNumber);
}

QString SettingSteppers::digitsLabel(const Database& db) {
    return QStringLiteral("Digits: ") + QString::number(db.settings.numberPadding) +
           QStringLiteral(" (next is ") + Numbering::nextInvoiceNumber(db) + QLatin1Char(')');
}

QString SettingSteppers::paymentTermsLabel(qint64 days) {
    return QStringLiteral("Payment terms: ") + Fmt::count(days, QStringLiteral("day"));
}

QString SettingSteppers::nextQuoteLabel(const Database& db) {
    return QStringLiteral("Next number: ") + QString::number(db.quoteSettings.nextNumber) +
           QStringLiteral(" (next is ") + Numbering::nextQuoteNumber(db) + QLatin1Char(')');
}

QString SettingSteppers::validityLabel(const QuoteSettings& quotes) {
    return QStringLiteral("Valid for ") + Fmt::count(quotes.validDays, QStringLiteral("day"));
}

QString SettingSteppers::nextProjectLabel(const StudioSettings& studio) {
    return QStringLiteral("Next project number: ") + QString::number(studio.nextProjectNumber) +
           QStringLiteral(" (next is ") + projectNumberPreview(studio) + QLatin1Char(')');
}

QString SettingSteppers::projectNumberPreview(const StudioSettings& studio) {
    // Four is a minimum width, not a limit: 7 gives "0007" and 12345 stays "12345".
    return studio.projectPrefix +
           QString::asprintf("%04lld", static_cast<long long>(studio.nextProjectNumber));
}
