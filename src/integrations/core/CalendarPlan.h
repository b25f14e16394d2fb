#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// One all-day entry of the program's calendar. `key` names the record it mirrors
// ("project-<ID>", "milestone-<ID>", "task-<ID>", "invoice-<ID>") and stays the same across syncs.
struct CalendarItem {
    QString key;
    QString title;
    QDateTime date; // the start of the local day the entry falls on
    QString notes;

    friend bool operator==(const CalendarItem&, const CalendarItem&) = default;
};

// Which tasks go to the calendar, stored as "None", "Mine" or "Everyone's". "Mine" and "Everyone's"
// both list every open task with a due date, whoever it is assigned to.
enum class CalendarTasks { none, mine, everyone };

namespace CalendarPlan {

QString tasksText(CalendarTasks tasks);
// Anything but the three stored texts reads as "Mine".
CalendarTasks tasksFromText(const QString& text);

// The workspace's dates as calendar entries: each open project's deadline then its open
// milestones, in project order; then open tasks with a due date (unless `tasks` is none); then
// sent invoices with money owed (when `invoices`). `me` does not change the result.
QList<CalendarItem> items(const Database& db, const std::optional<QUuid>& me, CalendarTasks tasks,
                          bool invoices);

} // namespace CalendarPlan
