#include "tasks/core/TaskRules.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "time/core/TimeLog.h"

#include <algorithm>

namespace TaskRules {

QString statusLabel(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo:
        return QStringLiteral("To do");
    case TaskStatus::inProgress:
        return QStringLiteral("In progress");
    case TaskStatus::review:
        return QStringLiteral("Review");
    case TaskStatus::done:
        break;
    }
    return QStringLiteral("Done");
}

QString priorityLabel(Priority priority) {
    QString name = rawValue(priority);
    name[0] = name[0].toUpper();
    return name;
}

int rank(Priority priority) {
    return static_cast<int>(priority);
}

QString titleText(const TaskItem& task) {
    return task.title.isEmpty() ? QStringLiteral("Untitled task") : task.title;
}

QString projectLine(const Database& db, const TaskItem& task) {
    if (!task.projectId)
        return QStringLiteral("Internal");
    const Project* project = db.projects.byId(*task.projectId);
    return project ? project->name : QStringLiteral("No project");
}

QString subtitle(const Database& db, const TaskItem& task, bool showProject) {
    QStringList parts;
    if (showProject)
        parts.append(projectLine(db, task));
    const Project* project = task.projectId ? db.projects.byId(*task.projectId) : nullptr;
    if (project && project->clientId)
        parts.append(db.knownClientName(project->clientId).value_or(QStringLiteral("No client")));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString dueText(const TaskItem& task) {
    if (!task.dueDate)
        return {};
    return TimeLog::dateText(*task.dueDate);
}

bool dueLate(const TaskItem& task) {
    return task.dueDate && task.status != TaskStatus::done && DayRules::isPastDay(*task.dueDate);
}

bool sortsBefore(const TaskItem& a, const TaskItem& b) {
    if (a.dueDate != b.dueDate) {
        if (!a.dueDate || !b.dueDate)
            return a.dueDate.has_value();
        if (*a.dueDate != *b.dueDate)
            return *a.dueDate < *b.dueDate;
    }
    return rank(a.priority) > rank(b.priority);
}

bool matches(const TaskItem& task, const QString& search) {
    return search.isEmpty() || task.title.contains(search, Qt::CaseInsensitive) ||
           task.notes.contains(search, Qt::CaseInsensitive);
}

QList<TaskItem> filtered(const Database& db, const std::optional<QUuid>& projectFilter,
                         const QString& search) {
    QList<TaskItem> out;
    for (const TaskItem& task : db.tasks)
        if ((!projectFilter || task.projectId == projectFilter) && matches(task, search))
            out.append(task);
    std::stable_sort(out.begin(), out.end(), sortsBefore);
    return out;
}

DateGroup dateGroup(const TaskItem& task, const QDateTime& now) {
    return DateGrouping(now).of(task);
}

// The bound keeps the time of day: due in exactly seven days is already later.
DateGrouping::DateGrouping(const QDateTime& now)
    : m_todayStart(now.toLocalTime().date().startOfDay().toUTC()),
      m_tomorrowStart(now.toLocalTime().date().addDays(1).startOfDay().toUTC()),
      m_bound(DayRules::adding(now, 7).toUTC()) {}

DateGroup DateGrouping::of(const TaskItem& task) const {
    if (task.status == TaskStatus::done)
        return DateGroup::done;
    if (!task.dueDate)
        return DateGroup::later;
    const QDateTime& due = *task.dueDate;
    if (due < m_todayStart)
        return DateGroup::overdue;
    if (due < m_tomorrowStart)
        return DateGroup::today;
    return due < m_bound ? DateGroup::nextWeek : DateGroup::later;
}

QString groupTitle(DateGroup group) {
    switch (group) {
    case DateGroup::overdue:
        return QStringLiteral("Overdue");
    case DateGroup::today:
        return QStringLiteral("Today");
    case DateGroup::nextWeek:
        return QStringLiteral("Next 7 days");
    case DateGroup::later:
        return QStringLiteral("Later / no date");
    case DateGroup::done:
        break;
    }
    return QStringLiteral("Done");
}

QString groupHeader(DateGroup group, int count) {
    return groupTitle(group) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace TaskRules
