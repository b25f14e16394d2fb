/*
 * Reads colour text into a 24-bit number and writes colours back as text. value does all the
 * reading, and color and accent build on it, while hex goes the other way. Unreadable text yields
 * an ordinary colour, so a caller can't tell it from text that names the fallback itself.
 */
#include "ui/core/HexColor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isSpaceOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isSpaceOrTab(text.at(first)))
        ++first;
    while (last > first && isSpaceOrTab(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Unsigned 64-bit hexadecimal reading with an optional leading "+"; nothing on any other
// character, on an empty text or on overflow.
std::optional<quint64> readHex(const QString& text) {
    qsizetype i = text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (i >= text.size())
        return std::nullopt;
    quint64 result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // Tested before the shift: above this limit the top four bits are in use and another digit
        // would push them out. Sixteen digits fit, and leading zeros don't count towards that.
        if (digit < 0 || result > (std::numeric_limits<quint64>::max() >> 4))
            return std::nullopt;
        result = (result << 4) | quint64(digit);
    }
    return result;
}

} // namespace

quint32 HexColor::value(const QString& text) {
    QString digits = trimmedSpacesAndTabs(text);
    digits.remove(QLatin1Char('#'));
    // Counted after "#" is gone, so "#06f" has three digits and becomes "0066ff". Other lengths
    // are read as they stand: "12" is 0x000012.
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : digits)
            doubled += QString(2, c);
        digits = doubled;
    }
    const std::optional<quint64> number = readHex(digits);
    if (!number)
        return fallback;
    // Eight digits lose their first two: "FF0682E2" gives 0x0682E2.
    return quint32(*number & 0xFFFFFF);
}

QColor HexColor::color(const QString& text) {
    const quint32 rgb = value(text);
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QString HexColor::hex(const QColor& color) {
    const QColor rgb = color.isValid() ? color.toRgb() : QColor();
    if (!rgb.isValid())
        return QStringLiteral("#5856D6");
    // Rounded, not truncated: a component read from "#0682E2" must come back as 06, not 05.
    const auto component = [](float f) { return std::clamp(int(std::lround(double(f) * 255.0)), 0, 255); };
    // Each component is padded to two digits, so 6 is written "06" and the text keeps its length
    // of seven.
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor HexColor::accent() {
    static const QColor colour = [] {
        const QString fromEnvironment = qEnvironmentVariable("TAMREL_ACCENT");
        // A set but unreadable variable goes through color too, so it gives the fallback colour
        // and not #0682E2.
        return color(fromEnvironment.isEmpty() ? QStringLiteral("#0682E2") : fromEnvironment);
    }();
    return colour;
}
