/*
 * Derives the wording for tax and bank details from the home currency and an optional typed tax
 * name. tax() is the base that taxWord() and isUKVAT() build on; it prefers the typed name and
 * otherwise asks defaultFor(). The functions keep no state and read the settings anew on every
 * call.
 */
#include "model/core/TaxName.h"

#include "model/core/Currency.h"
#include "model/core/Settings.h"

namespace TaxName {

namespace {

// Only spaces and tabs are trimmed; a line break typed into the name stays.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // Stopping at end means a text of blanks alone gives an empty string, which tax() treats as
    // nothing typed.
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString defaultFor(const QString& currencyCode) {
    const QString code = Currency::key(currencyCode);
    if (code == u"AUD" || code == u"NZD" || code == u"SGD" || code == u"INR" || code == u"MYR")
        return QStringLiteral("GST");
    if (code == u"CAD")
        return QStringLiteral("GST/HST");
    if (code == u"USD")
        return QStringLiteral("Sales tax");
    if (code == u"JPY")
        return QStringLiteral("Consumption tax");
    return QStringLiteral("VAT");
}

QString tax(const Settings& settings) {
    const QString typed = trimSpacesAndTabs(settings.taxName.value_or(QString()));
    if (!typed.isEmpty())
        return typed;
    return defaultFor(settings.currencyCode);
}

QString taxWord(const Settings& settings) {
    // QString's case mappings are Unicode's full mappings and ignore the locale.
    const QString t = tax(settings);
    if (t == t.toUpper())
        return t;
    // "GST/HST" has already returned above; this keeps a typed mixed-case name such as "Gst/Hst"
    // as written.
    if (t.contains(u'/'))
        return t;
    return t.toLower();
}

bool isUKVAT(const Settings& settings) {
    // The typed name takes part: with pounds, a blank name gives true through the default, while
    // "Vat" gives false.
    return tax(settings) == u"VAT" && Currency::key(settings.currencyCode) == u"GBP";
}

std::optional<QString> branchCodeLabel(const Settings& settings) {
    const QString code = Currency::key(settings.currencyCode);
    if (code == u"AUD")
        return QStringLiteral("BSB");
    if (code == u"NZD")
        return std::nullopt;
    return QStringLiteral("Sort code");
}

QString accountNumberExample(const Settings& settings) {
    const QString code = Currency::key(settings.currencyCode);
    if (code == u"AUD")
        return QStringLiteral("e.g. 12345678");
    if (code == u"NZD")
        return QStringLiteral("e.g. 12-3456-0123456-00");
    return QString();
}

} // namespace TaxName
