/*
 * Decides what the task editor may save and then writes it. The editor works on its own copy, from
 * draft() or a stored task, and canSave(), estimateFill() and saveProblem() answer questions about
 * it without changing the workspace. Only save() writes, after asking saveProblem() again, and it
 * puts the task and its logged time into one update.
 */
#include "tasks/core/TaskEditing.h"

#include "invoicing/core/TaskTime.h"
#include "model/core/Clock.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "time/core/ParseHours.h"

namespace TaskEditing {

namespace {
// Spaces and tabs only, as the editor trims typed text.
QString trimmed(const QString& text) {
    // For blank text, from reaches to, the second loop doesn't run and the result is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}
} // namespace

TaskItem draft(const std::optional<QUuid>& projectId) {
    return TaskItem::create(QString(), projectId);
}

bool isNew(const Database& db, const TaskItem& task) {
    return !db.tasks.containsId(task.id);
}

bool canSave(const QString& title, const QString& addHours) {
    // "1:3x" would log the hour alone: the whole text must read.
    return !trimmed(title).isEmpty() &&
           (addHours.isEmpty() || (hoursReadable(addHours) && parseHours(addHours) > 0));
}

bool initialBillable(const Database& db, const TaskItem& task) {
    // A task without a project, or whose project is no longer found, counts as billable.
    const Project* project = task.projectId ? db.projects.byId(*task.projectId) : nullptr;
    return !project || project->budgetType != BudgetType::nonBillable;
}

double loggedSoFar(const Database& db, const TaskItem& task) {
    return isNew(db, task) ? 0 : TaskTime::loggedHours(db, task.id);
}

std::optional<QString> estimateFill(const Database& db, const TaskItem& task, TaskStatus status,
                                    const QString& addHours) {
    if (status != TaskStatus::done || !addHours.isEmpty() || !(task.estimateHours > 0))
        return std::nullopt;
    // Time already logged means the estimate would be added on top of it, so nothing is filled in.
    if (!isNew(db, task) && TaskTime::loggedHours(db, task.id) != 0)
        return std::nullopt;
    return Fmt::number(task.estimateHours);
}

std::optional<QString> saveProblem(const Database& db, const TaskItem& task, const QString& addHours) {
    // Text that gives no positive hours raises no objection here; canSave() is what turns it down.
    if (!(parseHours(addHours) > 0))
        return std::nullopt;
    if (!task.projectId)
        return QStringLiteral("The time under Add time needs a project. Choose one, or clear Add time.");
    if (!db.projects.containsId(*task.projectId))
        return QStringLiteral("The task's project has been deleted, so the time under Add time can't be "
                              "logged. Choose another project, or clear Add time.");
    return std::nullopt;
}

std::optional<TaskItem> save(Store& store, TaskItem task, const QString& addHours, const QString& note,
                             bool billable) {
    if (saveProblem(store.db(), task, addHours))
        return std::nullopt;
    // Settled before the comparison below, so that a corrected completion date counts as a change.
    // A date already present stays: saving a done task again doesn't move it, whereas
    // TaskActions::setStatus() always takes the present time.
    if (task.status == TaskStatus::done) {
        if (!task.completedAt)
            task.completedAt = Clock::now();
    } else {
        task.completedAt.reset();
    }
    const double hours = parseHours(addHours);
    store.update([&](Database& db) {
        const TaskItem* current = std::as_const(db.tasks).byId(task.id);
        // Saved as it was, with no time to log: nothing to write, so no empty undo step.
        if (current && *current == task && hours <= 0)
            return false;
        if (current)
            *db.tasks.editById(task.id) = task;
        else
            db.tasks.append(task);
        // Comes after the task is in the list, since logTime() is given only its id and a new task
        // could not be found earlier.
        if (hours > 0)
            TaskTime::logTime(db, task.id, hours, trimmed(note), std::nullopt, billable);
        return true;
    });
    // The caller's own copy may lack the completion date set above, so the written one is handed
    // back.
    return task;
}

} // namespace TaskEditing
