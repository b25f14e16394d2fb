#include "ui/core/NumberText.h"

#include "model/core/DecimalText.h"

#include <QRegularExpression>
#include <QSet>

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

namespace {

// What may stand before or after a number without changing it: currency signs, a percent sign,
// spaces.
bool decoration(QChar c) {
    return c.category() == QChar::Symbol_Currency || c == u'%' || c.isSpace();
}

// The currency codes some locale uses ("GBP", "EUR", "CHF"), upper-case: a code reads in every
// locale, as a British price pasted into a German desktop still says "GBP 7".
const QSet<QString>& currencyCodes() {
    static const QSet<QString> codes = [] {
        QSet<QString> all;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
            if (code.size() == 3)
                all.insert(code.toUpper());
        }
        return all;
    }();
    return codes;
}

// Takes off a currency symbol spelt in letters ("kr", "CHF") that the locale writes, or any
// currency code, at either end.
void dropWordSymbols(QString& text, const QLocale& locale) {
    for (const QString& symbol :
         {locale.currencySymbol(QLocale::CurrencySymbol), locale.currencySymbol(QLocale::CurrencyIsoCode)}) {
        if (symbol.isEmpty())
            continue;
        if (text.startsWith(symbol, Qt::CaseInsensitive))
            text.remove(0, symbol.size());
        if (text.endsWith(symbol, Qt::CaseInsensitive))
            text.chop(symbol.size());
    }
    if (text.size() > 3 && currencyCodes().contains(text.first(3).toUpper()))
        text.remove(0, 3);
    if (text.size() > 3 && currencyCodes().contains(text.last(3).toUpper()))
        text.chop(3);
}

} // namespace

std::optional<double> NumberText::parse(const QString& text, const QLocale& locale) {
    QString decimal = locale.decimalPoint();
    if (decimal.isEmpty())
        decimal = QStringLiteral(".");
    QString grouping = locale.groupSeparator();
    if (grouping.isEmpty())
        grouping = QStringLiteral(",");

    QString input = trimmed(text);
    // Our own display text must read back: some locales write minus as U+2212, with invisible
    // direction marks, and digits other than 0-9.
    const QString minus = locale.negativeSign();
    if (!minus.isEmpty() && minus != QLatin1String("-"))
        input.replace(minus, QStringLiteral("-"));
    input.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    dropWordSymbols(input, locale);

    // The whole text must read as one number: a sign and decorations before it, decorations after
    // it, and between them only digits, points, the locale's separators and spaces. Anything else
    // ("£1OO", "12abc") is a typing slip, never a number with the slip left out.
    qsizetype first = 0;
    qsizetype last = input.size();
    QString sign;
    while (first < last) {
        const QChar c = input.at(first);
        if ((c == u'-' || c == u'+') && sign.isEmpty())
            sign = c;
        else if (!decoration(c))
            break;
        ++first;
    }
    while (last > first && decoration(input.at(last - 1)))
        --last;

    QString kept = sign == u"-" ? sign : QString();
    kept.reserve(last - first + 1);
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = input.at(i);
        if (c.isDigit() && c.digitValue() >= 0)
            kept += QChar(u'0' + c.digitValue());
        else if (c == u'.' || decimal.contains(c) || grouping.contains(c))
            kept += c;
        else if (!c.isSpace()) // spaces between digits group them, as some locales do
            return std::nullopt;
    }
    if (grouping != decimal) {
        // No locale groups the fraction: "1,234.50" under a decimal comma is a number written the
        // other locale's way, and reading it without its grouping would be a thousand times off.
        const qsizetype decimalAt = kept.indexOf(decimal);
        if (decimalAt >= 0 && kept.indexOf(grouping, decimalAt + decimal.size()) >= 0)
            return std::nullopt;
        kept.remove(grouping);
    }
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
