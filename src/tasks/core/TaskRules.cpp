/*
 * Turns a task into the texts, the sort key and the date group that the task screens show.
 * Ordering and grouping share one key: orderKey reduces a due date to a single number, sortsBefore
 * compares it, and DateGrouping sets the same number against three instants. ScreenOrder adds the
 * stored position and keeps the sorted places between calls, so follow can move a few edited
 * records where apply would otherwise sort the whole list. Those places hold only against the list
 * it was last given.
 */
#include "tasks/core/TaskRules.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// The first letter is replaced in place, so rawValue must not return an empty string.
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

// The client part appears only for a project that is found and has a client; a client id without a
// known name reads "No client". With showProject false and no client the result is empty.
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
    return Fmt::day(*task.dueDate);
}

bool dueLate(const TaskItem& task) {
    return task.dueDate && task.status != TaskStatus::done && DayRules::isPastDay(*task.dueDate);
}

// The two ends of the qint64 range stand for the special cases, so one integer comparison orders
// everything: no date gives the maximum and sorts last, an invalid date gives the minimum and
// sorts first, which DateGrouping::of then takes as overdue unless the task is done.
OrderKey orderKey(const TaskItem& task) {
    qint64 due = std::numeric_limits<qint64>::max();
    if (task.dueDate)
        due =
            task.dueDate->isValid() ? task.dueDate->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    return {due, rank(task.priority)};
}

bool sortsBefore(const TaskItem& a, const TaskItem& b) {
    return sortsBefore(orderKey(a), orderKey(b));
}

RecordList<TaskItem> inScreenOrder(const RecordList<TaskItem>& tasks) {
    return ScreenOrder().apply(tasks);
}

// A strict order with no ties, because at differs for every entry. That lets std::sort stand in
// for a stable sort and lets a binary search land on exactly one record.
bool ScreenOrder::before(const Placed& a, const Placed& b) {
    if (a.done != b.done)
        return b.done;
    if (sortsBefore(a.key, b.key))
        return true;
    return !sortsBefore(b.key, a.key) && a.at < b.at;
}

ScreenOrder::Placed ScreenOrder::placed(const TaskItem& task, qsizetype at) const {
    return {m_doneLast && task.status == TaskStatus::done, orderKey(task), at};
}

// Works in two passes: the first finds every edited record by its old key without changing
// anything, so a false return leaves the order as it was; the second moves them one at a time.
// Example: A, B, C are due on days 1, 2, 3 and A moves to day 4. A is taken from place 0, B and C
// remain, and it goes in at 2, so moved gets (0, 2, 0).
bool ScreenOrder::follow(const RecordList<TaskItem>& tasks, const Moved& moved) {
    constexpr qsizetype fewEdits = 64;
    if (tasks.size() != m_tasks.size() || qsizetype(m_placed.size()) != tasks.size())
        return false;
    QList<qsizetype> edited;
    for (qsizetype i = 0; i < tasks.size() && edited.size() <= fewEdits; ++i)
        if (!tasks.sharesWith(i, m_tasks, i))
            edited.append(i);
    if (edited.size() > fewEdits)
        return false;
    // Each record is found by what it was placed by; the places of the others stay as they are.
    QList<qsizetype> from;
    from.reserve(edited.size());
    for (const qsizetype i : std::as_const(edited)) {
        const auto found =
            std::lower_bound(m_placed.begin(), m_placed.end(), placed(m_tasks.at(i), i), before);
        if (found == m_placed.end() || found->at != i)
            return false;
        from.append(found - m_placed.begin());
    }
    for (qsizetype n = 0; n < edited.size(); ++n) {
        const qsizetype i = edited.at(n);
        // Places found before an earlier move have shifted with it: look again.
        auto at = m_placed.begin() + from.at(n);
        // The search uses the old record, since this one still lies under its old key. Each step
        // erases one entry and inserts one, so a remembered place stays in range.
        if (at->at != i)
            at = std::lower_bound(m_placed.begin(), m_placed.end(), placed(m_tasks.at(i), i), before);
        const qsizetype was = at - m_placed.begin();
        m_placed.erase(at);
        const Placed now = placed(tasks.at(i), i);
        const auto to = m_placed.insert(std::upper_bound(m_placed.begin(), m_placed.end(), now, before), now);
        if (moved)
            moved(was, to - m_placed.begin(), i);
    }
    // Replaced only now, because the searches above need the old records.
    m_tasks = tasks;
    return true;
}

RecordList<TaskItem> ScreenOrder::apply(const RecordList<TaskItem>& tasks) {
    if (!follow(tasks, {})) {
        m_placed.clear();
        m_placed.reserve(size_t(tasks.size()));
        for (qsizetype i = 0; i < tasks.size(); ++i)
            m_placed.push_back(placed(tasks.at(i), i));
        std::sort(m_placed.begin(), m_placed.end(), before);
        m_tasks = tasks;
    }
    RecordList<TaskItem> ordered;
    ordered.reserve(tasks.size());
    for (const Placed& placed : m_placed)
        ordered.appendShared(tasks, placed.at);
    return ordered;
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
    // sortsBefore does not look at stored positions, so it takes a stable sort to keep equal tasks
    // in stored order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TaskItem& a, const TaskItem& b) { return sortsBefore(a, b); });
    return out;
}

DateGroup dateGroup(const TaskItem& task, const QDateTime& now) {
    return DateGrouping(now).of(task);
}

// The bound keeps the time of day: due in exactly seven days is already later.
DateGrouping::DateGrouping(const QDateTime& now)
    : m_todayStart(now.toLocalTime().date().startOfDay().toMSecsSinceEpoch()),
      m_tomorrowStart(now.toLocalTime().date().addDays(1).startOfDay().toMSecsSinceEpoch()),
      m_bound(DayRules::adding(now, 7).toMSecsSinceEpoch()) {}

DateGroup DateGrouping::of(const TaskItem& task) const {
    return of(task.status, orderKey(task).due);
}

// With now at 4 March 15:00, due 3 March 23:00 is overdue, 4 March 09:00 is today, 11 March 14:00
// is nextWeek and 11 March 15:00 is later. Done is tested first, so a finished task is never
// overdue.
DateGroup DateGrouping::of(TaskStatus status, qint64 due) const {
    if (status == TaskStatus::done)
        return DateGroup::done;
    if (due == std::numeric_limits<qint64>::max()) // no date
        return DateGroup::later;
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
