#pragma once

#include "model/core/TaskItem.h"
#include "model/core/TimeEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// The working copy behind the time-entry sheet: a new entry or an edit of a stored one, the
// chosen project and the typed hours. Nothing reaches the workspace before confirm().
struct TimeEntryDraft {
    std::optional<QUuid> projectId;
    std::optional<TimeEntry> editing; // the stored entry when editing
    TimeEntry entry;                  // what the fields edit
    QString hoursText = QStringLiteral("1");

    // A new entry (new id, now, billable, the user as member), on the preset project when given:
    // not billable when that project is non-billable.
    static TimeEntryDraft forNew(const Database& db, const std::optional<QUuid>& projectId);
    // An edit of a stored entry of the project; the hours show as Fmt::number writes them.
    static TimeEntryDraft forEdit(const QUuid& projectId, const TimeEntry& stored);

    bool isEditing() const { return editing.has_value(); }
    // The typed hours, or the stored hours while their shown text is untouched (1.3333 shows
    // as "1.33" and still saves 1.3333).
    double hours() const;
    bool canConfirm() const;

    // Another project: a task that is not that project's is cleared; billable stays as it is.
    void chooseProject(const Database& db, const std::optional<QUuid>& project);
    // "None" first, then the chosen project's tasks in stored order (done ones too).
    QList<TaskItem> taskChoices(const Database& db) const;

    // Logs the new entry on the chosen project, or writes the edit back through the lock.
    void confirm(Store& store) const;
    // Deletes the edited entry (free time only).
    void remove(Store& store) const;

    // "Log time" or "Edit time" (the section header), "Log time" or "Save" (the button).
    QString title() const;
    QString confirmTitle() const;
};
