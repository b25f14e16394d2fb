#pragma once

#include <QDateTime>
#include <QString>

// The answer to the question asked when a stopped timer ran for more than eight hours.
struct LongTimerAnswer {
    enum class Kind { log, keepRunning, discard };
    Kind kind = Kind::keepRunning;
    double hours = 0; // for `log`
};

// Asks the long-timer question; the interface shows a dialog, tests answer from a script.
class LongTimerQuestion {
public:
    virtual ~LongTimerQuestion() = default;
    virtual LongTimerAnswer ask(const QDateTime& start, double ranHours, const QString& projectName) = 0;
};
