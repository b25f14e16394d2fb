/*
 * Runs the single work timer held in the database and turns finished runs into time entries on
 * their project. Starting a timer first stops the current one, and runs over the long limit are
 * put to the user before anything is logged.
 */
#include "store/core/Store.h"

namespace {
constexpr double longRunHours = 8.0;
constexpr double shortestLoggedHours = 1.0 / 120; // 30 seconds
} // namespace

void Store::startTimer(const QUuid& projectId, const std::optional<QUuid>& taskId, const QString& note) {
    // A long run the user chooses to keep blocks the new timer, so it isn't overwritten.
    if (!stopTimer())
        return;
    const RunningTimer timer{projectId, taskId, note, Clock::now()};
    update([&](Database& db) { db.timer = timer; });
}

// True means no timer is left running, whether it was logged, discarded or never there.
bool Store::stopTimer() {
    if (!db().timer)
        return true;
    const RunningTimer timer = *db().timer;
    // Milliseconds to hours: 5,400,000 ms gives 1.5.
    const double ran = double(timer.start.msecsTo(Clock::now())) / 1000.0 / 3600.0;
    if (ran <= longRunHours) {
        logTimer(timer, ran);
        return true;
    }
    const auto owner = project(timer.projectId);
    const QString name = owner ? owner->name : QStringLiteral("No project");
    // Without anyone to ask, a long run is left running rather than logged blindly.
    const LongTimerAnswer answer = m_longTimerQuestion ? m_longTimerQuestion->ask(timer.start, ran, name)
                                                       : LongTimerAnswer{LongTimerAnswer::Kind::keepRunning, 0};
    // The question is modal, but queued work may have changed the timer meanwhile.
    if (!db().timer || !(*db().timer == timer))
        return !db().timer.has_value();
    switch (answer.kind) {
    case LongTimerAnswer::Kind::log:
        // The hours from the answer replace the measured ones.
        logTimer(timer, answer.hours);
        return true;
    case LongTimerAnswer::Kind::keepRunning:
        return false;
    case LongTimerAnswer::Kind::discard:
        update([](Database& db) { db.timer.reset(); });
        return true;
    }
    return false;
}

// The minimum is checked before rounding. A run that is too short, or whose project no longer
// exists, leaves no entry, yet the timer is cleared all the same.
void Store::logTimer(const RunningTimer& timer, double hours) {
    if (hours >= shortestLoggedHours) {
        update([&](Database& db) {
            if (Project* project = db.projects.editById(timer.projectId)) {
                TimeEntry entry = TimeEntry::create(apply(db.studio.timeRounding, hours), timer.note,
                                                    project->budgetType != BudgetType::nonBillable, timer.start);
                entry.memberId = db.settings.meId;
                entry.taskId = timer.taskId;
                project->timeEntries.append(entry);
            }
        });
    }
    update([](Database& db) { db.timer.reset(); });
}
