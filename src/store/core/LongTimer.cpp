/*
 * Turns typed time into decimal hours and decimal hours into the texts of the long-timer question.
 * parse() accepts a colon form or a decimal and limits it to what the timer ran. shown() goes the
 * other way, and instruction() uses it to name the limit.
 */
#include "store/core/LongTimer.h"

#include "model/core/DecimalText.h"
#include "model/core/Fmt.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
// The pattern comes first because toLongLong() alone would also accept surrounding spaces, as in
// "7: 30". A number too large for 64 bits clears `ok` and is refused.
std::optional<qint64> wholeNumber(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
} // namespace

std::optional<double> LongTimer::parse(const QString& text, double max) {
    QString t = DecimalText::trimmed(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));

    double value = 0;
    if (t.contains(QLatin1Char(':'))) {
        const QStringList pieces = t.split(QLatin1Char(':'));
        if (pieces.size() != 2)
            return std::nullopt;
        const auto hours = wholeNumber(pieces[0]);
        const auto minutes = wholeNumber(pieces[1]);
        // Minutes need not have two digits: "7:5" is 7 hours 5 minutes, 7.0833, not 7:50.
        if (!hours || !minutes || *hours < 0 || *minutes < 0 || *minutes > 59)
            return std::nullopt;
        value = double(*hours) + double(*minutes) / 60;
    } else {
        const auto read = DecimalText::read(t);
        if (!read)
            return std::nullopt;
        value = *read;
    }
    // With a max of 8.2583, "8:16" reads as 8.2667, is within the extra minute and comes back as
    // 8.2583; "8:17" is refused.
    if (!std::isfinite(value) || value <= 0 || value > max + 1.0 / 60)
        return std::nullopt;
    return std::min(value, max);
}

QString LongTimer::shown(double hours) {
    if (!std::isfinite(hours))
        hours = 0;
    // Truncating keeps the shown limit from exceeding the real one: 7.999 hours is 479.94 minutes
    // and shows as 7:59.
    const qint64 minutes = qint64(std::trunc(hours * 60));
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString LongTimer::explanation(const QDateTime& start) {
    const QLocale locale;
    const QDateTime local = start.toLocalTime();
    const QString when = locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
                         locale.toString(local.time(), QLocale::ShortFormat);
    return QStringLiteral("It's been on since ") + when +
           QStringLiteral(". If you left it on by mistake, change the time below to what you worked.");
}

QString LongTimer::instruction(double ran) {
    return QStringLiteral("Type the time as hours and minutes, such as 7:30, up to the ") + shown(ran) +
           QStringLiteral(" the timer ran for.");
}

QString LongTimer::message(const QString& project, double ran) {
    return QStringLiteral("Your timer for ") + Fmt::named(project) + QStringLiteral(" ran for ") +
           Fmt::hours(ran);
}
