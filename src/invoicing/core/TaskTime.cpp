/*
 * Records time against a task inside the project the task belongs to, and adds it up again from
 * there. Both functions look up the task, then its project, and stop with false or 0 as soon as
 * either is missing, so nothing is written unless both exist.
 */
#include "invoicing/core/TaskTime.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"

namespace TaskTime {

bool logTime(Database& db, const QUuid& taskId, double hours, const QString& note,
             const std::optional<QDateTime>& date, std::optional<bool> billable) {
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative hours.
    if (!(hours > 0))
        return false;
    const TaskItem* task = db.tasks.byId(taskId);
    if (!task || !task->projectId)
        return false;
    Project* project = db.projects.editById(*task->projectId);
    if (!project)
        return false;
    TimeEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = date ? *date : task->completedAt ? *task->completedAt : Clock::now();
    entry.hours = hours;
    entry.note = note;
    entry.memberId = task->assigneeId ? task->assigneeId : db.settings.meId;
    entry.taskId = task->id;
    entry.billable = billable ? *billable : project->budgetType != BudgetType::nonBillable;
    project->timeEntries.append(entry);
    return true;
}

double loggedHours(const Database& db, const QUuid& taskId) {
    const TaskItem* task = db.tasks.byId(taskId);
    if (!task || !task->projectId)
        return 0;
    const Project* project = db.projects.byId(*task->projectId);
    if (!project)
        return 0;
    double total = 0;
    for (const TimeEntry& entry : project->timeEntries)
        if (entry.taskId == taskId)
            total += entry.hours;
    return total;
}

} // namespace TaskTime
