/*
 * Holds a time entry between the sheet's fields and the store. forNew or forEdit fills the draft,
 * and chooseProject keeps the task in line with the project. confirm() then reads the hours and
 * calls logTime or updateTime, depending on whether `editing` is set. Ask canConfirm() beforehand,
 * as confirm() itself checks only that a project is chosen.
 */
#include "time/core/TimeEntryDraft.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "time/core/ParseHours.h"
#include "time/core/TimeEntries.h"

TimeEntryDraft TimeEntryDraft::forNew(const Database& db, const std::optional<QUuid>& projectId) {
    TimeEntryDraft draft;
    draft.projectId = projectId;
    draft.entry = TimeEntry::create(0, QString(), true);
    draft.entry.memberId = db.settings.meId;
    if (const Project* project = projectId ? db.projects.byId(*projectId) : nullptr)
        draft.entry.billable = project->budgetType != BudgetType::nonBillable;
    return draft;
}

TimeEntryDraft TimeEntryDraft::forEdit(const QUuid& projectId, const TimeEntry& stored) {
    TimeEntryDraft draft;
    draft.projectId = projectId;
    draft.editing = stored;
    draft.entry = stored;
    draft.hoursText = Fmt::number(stored.hours);
    return draft;
}

double TimeEntryDraft::hours() const {
    // Typing the shown text again counts as untouched too: "1.33" retyped over a stored 1.3333
    // still gives 1.3333.
    if (editing && hoursText == Fmt::number(editing->hours))
        return editing->hours;
    return parseHours(hoursText);
}

bool TimeEntryDraft::canConfirm() const {
    // A slip in the typed hours ("1:3x") is put right first, as in any number field, rather than
    // read as the part before it.
    return projectId.has_value() && hoursReadable(hoursText) && hours() > 0;
}

void TimeEntryDraft::chooseProject(const Database& db, const std::optional<QUuid>& project) {
    projectId = project;
    if (!entry.taskId)
        return;
    const TaskItem* task = db.tasks.byId(*entry.taskId);
    // With no project chosen, a task that has none itself is kept, as two empty optionals compare
    // equal.
    if (!task || task->projectId != project)
        entry.taskId.reset();
}

QList<TaskItem> TimeEntryDraft::taskChoices(const Database& db) const {
    QList<TaskItem> result;
    // Without this return, an empty projectId would match every task that has no project.
    if (!projectId)
        return result;
    for (const TaskItem& task : db.tasks)
        if (task.projectId == projectId)
            result.append(task);
    return result;
}

void TimeEntryDraft::confirm(Store& store) const {
    if (!projectId)
        return;
    TimeEntry saved = entry;
    // The typed text isn't copied into entry.hours before this point; a new draft still holds 0
    // there.
    saved.hours = hours();
    if (editing)
        TimeEntries::updateTime(store, saved, *projectId);
    else
        TimeEntries::logTime(store, *projectId, saved);
}

void TimeEntryDraft::remove(Store& store) const {
    if (editing)
        TimeEntries::deleteTime(store, {editing->id});
}

QString TimeEntryDraft::title() const {
    return editing ? QStringLiteral("Edit time") : QStringLiteral("Log time");
}

QString TimeEntryDraft::confirmTitle() const {
    return editing ? QStringLiteral("Save") : QStringLiteral("Log time");
}
