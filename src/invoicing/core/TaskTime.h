#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;

// Time logged against a task, kept in the task's project.
namespace TaskTime {

// Appends an entry for the task to its project: the date given, else the task's completion
// date, else now; the hours exactly as given; the member the task's assignee, else the user;
// billable as given, else unless the project is non-billable. False (nothing written) for hours
// of 0 or less, an unknown task, a task without a project or one whose project is gone.
bool logTime(Database& db, const QUuid& taskId, double hours, const QString& note,
             const std::optional<QDateTime>& date = std::nullopt,
             std::optional<bool> billable = std::nullopt);

// The hours of the entries against the task in its project, billed or not; 0 when the task or
// its project is gone.
double loggedHours(const Database& db, const QUuid& taskId);

} // namespace TaskTime
