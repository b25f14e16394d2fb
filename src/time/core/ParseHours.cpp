/*
 * Turns typed hours into a number and, separately, tells whether the whole text can be read. Both
 * functions split at colons or turn a decimal comma into a point. parseHours counts an unreadable
 * piece as 0, so a caller that must refuse slips asks hoursReadable as well.
 */
#include "time/core/ParseHours.h"

#include "model/core/DecimalText.h"

#include <QStringList>

#include <algorithm>

#include <cmath>

bool hoursReadable(const QString& text) {
    QString t = DecimalText::trimmed(text);
    if (t.isEmpty())
        return true;
    QStringList pieces;
    if (t.contains(QLatin1Char(':'))) {
        pieces = t.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // Text of colons alone leaves no pieces, and all_of over an empty list would return true.
        if (pieces.isEmpty())
            return false;
    } else {
        pieces = {t.replace(QLatin1Char(','), QLatin1Char('.'))};
    }
    return std::all_of(pieces.cbegin(), pieces.cend(),
                       [](const QString& piece) { return DecimalText::read(piece).has_value(); });
}

double parseHours(const QString& text) {
    QString t = DecimalText::trimmed(text);
    double value = 0;
    if (t.contains(QLatin1Char(':'))) {
        // No comma conversion here: "1,5:30" is 0 hours and 30 minutes.
        const QStringList pieces = t.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            return 0;
        value = DecimalText::read(pieces[0]).value_or(0);
        if (pieces.size() > 1)
            value += DecimalText::read(pieces[1]).value_or(0) / 60;
    } else {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        value = DecimalText::read(t).value_or(0);
    }
    return std::isfinite(value) ? value : 0;
}
