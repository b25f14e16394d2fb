#include "ui/core/NumberText.h"

#include "model/core/DecimalText.h"

#include <QRegularExpression>

#include <cmath>


QString NumberText::trimmed(const QString& text) {
    return DecimalText::trimmed(text);
}

QString NumberText::display(double value, const QLocale& locale) {
    if (value == 0)
        value = 0; // no "-0"
    if (std::round(value) == value)
        return locale.toString(value, 'f', 0);

    QString text = locale.toString(value, 'f', 4);
    // Drop trailing zero digits beyond the second fraction digit.
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.lastIndexOf(point);
    if (pointAt < 0)
        return text;
    const QString zero = locale.zeroDigit();
    qsizetype fractionDigits = 4;
    while (fractionDigits > 2 && text.endsWith(zero)) {
        text.chop(zero.size());
        --fractionDigits;
    }
    return text;
}

std::optional<double> NumberText::parse(const QString& text, const QLocale& locale) {
    QString decimal = locale.decimalPoint();
    if (decimal.isEmpty())
        decimal = QStringLiteral(".");
    QString grouping = locale.groupSeparator();
    if (grouping.isEmpty())
        grouping = QStringLiteral(",");

    QString input = trimmed(text);
    // Our own display text must read back: some locales write minus as U+2212 and digits
    // other than 0-9.
    const QString minus = locale.negativeSign();
    if (!minus.isEmpty() && minus != QLatin1String("-"))
        input.replace(minus, QStringLiteral("-"));

    QString kept;
    kept.reserve(input.size());
    for (QChar c : input) {
        if (c.isDigit() && c.digitValue() >= 0)
            kept += QChar(u'0' + c.digitValue());
        else if (c.isNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || decimal.contains(c) ||
                 grouping.contains(c))
            kept += c;
    }
    if (grouping != decimal)
        kept.remove(grouping);
    if (decimal != QLatin1String("."))
        kept.replace(decimal, QStringLiteral("."));
    if (kept.endsWith(QLatin1Char('.')))
        kept.chop(1);
    if (kept.startsWith(QLatin1Char('.')))
        kept.prepend(QLatin1Char('0'));
    if (kept.startsWith(QLatin1String("-.")))
        kept.insert(1, QLatin1Char('0'));

    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(kept).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double result = kept.toDouble(&ok);
    // Hundreds of digits would overflow to infinity, which a stored amount must never hold.
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}
