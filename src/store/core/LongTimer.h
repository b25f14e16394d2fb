#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The hours-and-minutes text of the question asked when a timer ran more than eight hours.
namespace LongTimer {

// Reads "7:30" or "7.5" (a comma counts as a point). Refused: anything else, 0 or less, or more
// than `max` plus one minute. The result is at most `max`.
std::optional<double> parse(const QString& text, double max);

// Whole hours, ":" and two-digit minutes, minutes truncated: 8.2583 → "8:15".
QString shown(double hours);

// "It's been on since <start>. If you left it on by mistake, …".
QString explanation(const QDateTime& start);

// The sentence shown in place of the explanation after a refused time.
QString instruction(double ran);

// "Your timer for <project> ran for 9h 05m".
QString message(const QString& project, double ran);

} // namespace LongTimer
