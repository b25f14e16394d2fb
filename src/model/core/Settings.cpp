/*
 * Supplies the default texts for the settings and e-mails, and decides whether the business
 * charges tax. The names in braces are plain text here; nothing in these functions fills them in.
 */
#include "model/core/Settings.h"

QString Settings::defaultBusinessName() {
    return QStringLiteral("My Agency");
}
QString Settings::defaultBrandHex() {
    return QStringLiteral("#0682E2");
}

QString Settings::defaultInvoiceEmailBody() {
    return QStringLiteral(
    "Hi {contact},\n\nPlease find attached invoice {number} for {total}, due on {due_date}.\n\nMany thanks,\n{me}\n{business}");
}

QString Settings::defaultReminderEmailBody() {
    return QStringLiteral(
    "Hi {contact},\n\nA quick reminder that invoice {number} has {balance} outstanding and was due on {due_date}. "
    "I've attached a copy for convenience.\n\nMany thanks,\n{me}\n{business}");
}

QString QuoteSettings::defaultEmailBody() {
    return QStringLiteral(
    "Hi {contact},\n\nPlease find attached our quote {number} for {total}. It's valid until {valid_until}.\n\n"
    "If you're happy to go ahead, just reply to let me know.\n\nMany thanks,\n{me}\n{business}");
}

bool Settings::chargesTax() const {
    if (defaultVAT > 0)
        return true;
    // Only spaces and tabs are trimmed here, not line breaks.
    qsizetype start = 0, end = vatNumber.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // The two ends close in without copying the string. For " 12 " they stop at 1 and 3, so
    // something is left; for two spaces start reaches 2, equal to end, and the answer is false.
    while (start < end && blank(vatNumber[start]))
        ++start;
    while (end > start && blank(vatNumber[end - 1]))
        --end;
    return end > start;
}
