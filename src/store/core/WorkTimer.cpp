/*
 * Ends and starts the single running timer in two steps. stopping() reads the store, asks about a
 * long run where needed and returns a decision; the database overload of stop() then carries that
 * decision out within a store update. Asking comes before the update, so start() can log the old
 * run and set the new timer in one change.
 */
#include "store/core/WorkTimer.h"

#include "store/core/LongTimerQuestion.h"
#include "store/core/Store.h"

WorkTimer::Stopping WorkTimer::stopping(Store& store) {
    if (!store.db().timer)
        return {};
    // A copy, because the timer in the store can be replaced while the question is open; the
    // comparison below needs the old value.
    const RunningTimer timer = *store.db().timer;
    // Milliseconds to hours: 5,400,000 ms gives 5,400 s, then 1.5 h.
    const double ran = double(timer.start.msecsTo(Clock::now())) / 1000.0 / 3600.0;
    if (ran <= longRunHours)
        return {Stopping::Kind::log, timer, ran};
    const Project* owner = store.db().projects.byId(timer.projectId);
    const QString name = owner ? owner->name : QStringLiteral("No project");
    LongTimerQuestion* question = store.longTimerQuestion();
    const LongTimerAnswer answer = question ? question->ask(timer.start, ran, name)
                                            : LongTimerAnswer{LongTimerAnswer::Kind::keepRunning, 0};
    // The question is modal, but queued work may have changed the timer meanwhile.
    if (!store.db().timer)
        return {};
    // A different timer now runs, so the answer about the old one must not be applied to it.
    if (!(*store.db().timer == timer))
        return {Stopping::Kind::keepRunning, timer, 0};
    switch (answer.kind) {
    case LongTimerAnswer::Kind::log:
        return {Stopping::Kind::log, timer, answer.hours};
    case LongTimerAnswer::Kind::keepRunning:
        return {Stopping::Kind::keepRunning, timer, 0};
    case LongTimerAnswer::Kind::discard:
        return {Stopping::Kind::drop, timer, 0};
    }
    return {Stopping::Kind::keepRunning, timer, 0};
}

void WorkTimer::stop(Database& db, const Stopping& stopping) {
    if (stopping.kind == Stopping::Kind::log)
        log(db, stopping.timer, stopping.hours);
    else if (stopping.kind == Stopping::Kind::drop)
        db.timer.reset();
}

void WorkTimer::log(Database& db, const RunningTimer& timer, double hours) {
    // The limit is tested on the hours before rounding: 20 seconds logs nothing, whatever the
    // studio's rule. A project that no longer exists logs nothing either, yet the timer is cleared
    // below in both cases.
    if (hours >= shortestLoggedHours)
        if (Project* project = db.projects.editById(timer.projectId)) {
            TimeEntry entry = TimeEntry::create(apply(db.studio.timeRounding, hours), timer.note,
                                                project->budgetType != BudgetType::nonBillable, timer.start);
            entry.memberId = db.settings.meId;
            entry.taskId = timer.taskId;
            project->timeEntries.append(entry);
        }
    db.timer.reset();
}

void WorkTimer::log(Store& store, const RunningTimer& timer, double hours) {
    store.update([&](Database& db) { log(db, timer, hours); });
}

void WorkTimer::start(Store& store, const QUuid& projectId, const std::optional<QUuid>& taskId,
                      const QString& note) {
    const Stopping running = stopping(store);
    if (running.kind == Stopping::Kind::keepRunning)
        return;
    // The start is read after the question has closed, so time spent answering is not part of the
    // new run.
    const RunningTimer timer{projectId, taskId, note, Clock::now()};
    store.update([&](Database& db) {
        stop(db, running);
        db.timer = timer;
    });
}

bool WorkTimer::stop(Store& store) {
    const Stopping running = stopping(store);
    if (running.kind == Stopping::Kind::keepRunning)
        return false;
    // With no timer there is nothing to change, so the update is skipped and the result is still
    // true.
    if (running.kind != Stopping::Kind::nothing)
        store.update([&](Database& db) { stop(db, running); });
    return true;
}
