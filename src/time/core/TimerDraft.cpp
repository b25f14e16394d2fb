/*
 * Keeps a timer's project, note and task link in step before it starts, and picks the tasks it may
 * be linked to. The link is held as an id and looked up in the database on use, so a task can
 * vanish while its id is still set. Each edit therefore checks the link first and only then stores
 * the new text or project.
 */
#include "time/core/TimerDraft.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"

#include <QCollator>

#include <algorithm>

void TimerDraft::type(const Database& db, const QString& text) {
    if (taskId) {
        const TaskItem* task = db.tasks.byId(*taskId);
        if (!task || task->title != text)
            taskId.reset();
    }
    note = text;
}

void TimerDraft::pick(const TaskItem& task) {
    taskId = task.id;
    note = task.title;
}

void TimerDraft::unlink() {
    taskId.reset();
}

void TimerDraft::chooseProject(const Database& db, const std::optional<QUuid>& project) {
    if (taskId) {
        const TaskItem* task = db.tasks.byId(*taskId);
        // A task that is gone counts as having no project: choosing a real project then drops the
        // link and the note, while choosing none keeps both.
        const std::optional<QUuid> taskProject = task ? task->projectId : std::nullopt;
        if (taskProject != project) {
            taskId.reset();
            note.clear();
        }
    }
    projectId = project;
}

std::optional<TaskItem> TimerDraft::linkedTask(const Database& db) const {
    const TaskItem* task = taskId ? db.tasks.byId(*taskId) : nullptr;
    return task ? std::optional<TaskItem>(*task) : std::nullopt;
}

void TimerDraft::start(Store& store) {
    if (!projectId)
        return;
    // Runs before the fields are emptied, since it is given the note and link as they stand.
    WorkTimer::start(store, *projectId, taskId, note);
    note.clear();
    taskId.reset();
}

QList<TaskItem> TimerDraftRules::offeredTasks(const Database& db, const QUuid& projectId) {
    QList<TaskItem> result;
    for (const TaskItem& task : db.tasks)
        if (task.projectId == std::optional<QUuid>(projectId) && task.status != TaskStatus::done)
            result.append(task);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort is what keeps equal titles in stored order; "Plan" and "plan" compare as
    // equal here.
    std::stable_sort(result.begin(), result.end(), [&](const TaskItem& a, const TaskItem& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    return result;
}

std::optional<TaskItem> TimerDraftRules::timerTestTask(const Database& db) {
    for (const TaskItem& task : db.tasks)
        if (task.projectId && task.status != TaskStatus::done)
            return task;
    return std::nullopt;
}

QString TimerDraftRules::linkTooltip(const TaskItem& task) {
    return QStringLiteral("Time will be logged against \u201C") + Fmt::named(task.title) +
           QStringLiteral("\u201D");
}
