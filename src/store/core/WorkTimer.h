#pragma once

#include "model/core/RunningTimer.h"

#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The one running timer and the time it logs. Named apart from QTimer, which the store uses
// for its delayed save.
namespace WorkTimer {

inline constexpr double longRunHours = 8.0;
inline constexpr double shortestLoggedHours = 1.0 / 120; // 30 seconds

// How stopping the running timer ends: nothing running, log hours (a run of more than eight
// hours logs what the long-timer question answered), drop the run, or keep it running.
struct Stopping {
    enum class Kind { nothing, log, drop, keepRunning };
    Kind kind = Kind::nothing;
    RunningTimer timer;
    double hours = 0;
};
// Decides how the running timer stops, asking the long-timer question after a long run. Without
// anyone to ask, a long run keeps running rather than being logged blindly.
Stopping stopping(Store& store);
// Carries out the decision inside a change: logs the time (see log) and clears the timer.
void stop(Database& db, const Stopping& stopping);

// Logs `hours` of the timer into its project, rounded by the studio's rule, when they are at
// least 30 seconds; then clears the timer.
void log(Database& db, const RunningTimer& timer, double hours);
void log(Store& store, const RunningTimer& timer, double hours);

// Stops the running timer and starts one for the project, as one change; nothing when the
// running one keeps running.
void start(Store& store, const QUuid& projectId, const std::optional<QUuid>& taskId, const QString& note);
// Stops the running timer as one change; false when it keeps running.
bool stop(Store& store);

} // namespace WorkTimer
