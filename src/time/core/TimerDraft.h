#pragma once

#include "model/core/TaskItem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
class Store;

// What the Time screen's timer bar holds before "Start": the chosen project, the typed note and
// the task the timer is linked to, with the rules that keep them consistent. Lives as long as
// the screen; never saved.
struct TimerDraft {
    std::optional<QUuid> projectId;
    QString note;
    std::optional<QUuid> taskId;

    // The user typed: a link survives only while the text is exactly the linked task's title.
    void type(const Database& db, const QString& text);
    // A task picked from the menu: linked, and its title becomes the text.
    void pick(const TaskItem& task);
    // The link goes, the text stays.
    void unlink();
    // Another project chosen: a linked task of another project is unlinked and the text emptied.
    void chooseProject(const Database& db, const std::optional<QUuid>& project);

    // The linked task while it exists (the link row shows only then).
    std::optional<TaskItem> linkedTask(const Database& db) const;
    bool canStart() const { return projectId.has_value(); }
    // Starts the timer with the text exactly as typed, then empties the text and the link; the
    // project stays chosen. The store stops (and logs) a running timer first.
    void start(Store& store);
};

namespace TimerDraftRules {

// The project's tasks that are not done, by title (localized, case-insensitive); equal titles
// keep their stored order.
QList<TaskItem> offeredTasks(const Database& db, const QUuid& projectId);

// The first task, in stored order, that has a project and is not done (the TIMER_TEST hook).
std::optional<TaskItem> timerTestTask(const Database& db);

// "Time will be logged against “<title>”".
QString linkTooltip(const TaskItem& task);

} // namespace TimerDraftRules
