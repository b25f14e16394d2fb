#pragma once

#include <QDateTime>
#include <QString>

struct Database;
struct RunningTimer;

// The texts of the running-timer panel.
namespace TimerText {

// Whole seconds from `start` to `now`, the fraction dropped; never below 0.
qint64 elapsedSeconds(const QDateTime& start, const QDateTime& now);

// "H:MM:SS" with unlimited hours: 95 → "0:01:35", 97389 → "27:03:09".
QString elapsed(qint64 seconds);

// The timed project's name, or "No project" when it is gone.
QString projectLine(const RunningTimer& timer, const Database& db);

} // namespace TimerText
