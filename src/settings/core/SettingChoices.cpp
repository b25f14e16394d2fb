/*
 * Turns setting values into the words their pickers show: the template label is derived from the
 * raw value, while font and rounding labels are spelled out case by case.
 */
#include "settings/core/SettingChoices.h"

QString SettingChoices::templateLabel(InvoiceTemplate value) {
    QString text = rawValue(value);
    // Writes to the first character, so the raw value must not be empty; "classic" would become
    // "Classic".
    text[0] = text[0].toUpper();
    return text;
}

QString SettingChoices::fontLabel(DocumentFont value) {
    switch (value) {
    case DocumentFont::system:
        return QStringLiteral("Sans-serif");
    case DocumentFont::serif:
        return QStringLiteral("Serif");
    case DocumentFont::rounded:
        return QStringLiteral("Rounded");
    case DocumentFont::mono:
        return QStringLiteral("Monospaced");
    }
    // A value that none of the cases names gets an empty label.
    return QString();
}

QString SettingChoices::roundingLabel(TimeRounding value) {
    switch (value) {
    case TimeRounding::exact:
        return QStringLiteral("Exact");
    case TimeRounding::nearest15:
        return QStringLiteral("Nearest 15 minutes");
    case TimeRounding::up15:
        return QStringLiteral("Up to the next 15 minutes");
    }
    return QString();
}
