#pragma once

#include "model/core/RecordList.h"
#include "model/core/TaskItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

struct Database;

// What the task screens show of a task, and the order and groups of the Tasks screen.
namespace TaskRules {

QString statusLabel(TaskStatus status);   // "To do", "In progress", "Review", "Done"
QString priorityLabel(Priority priority); // "Low" … "Urgent"
int rank(Priority priority);              // low 0 … urgent 3

// The title, or "Untitled task" when it is empty.
QString titleText(const TaskItem& task);
// "Internal" without a project, "No project" when it is gone, else the project's name.
QString projectLine(const Database& db, const TaskItem& task);
// The project part (when `showProject`) and the client's name, joined by " · ".
QString subtitle(const Database& db, const TaskItem& task, bool showProject);
// The due date as "4 Mar 2026" in the user's locale; empty without one.
QString dueText(const TaskItem& task);
// Whether the due date is shown in red: an open task due on a day before today.
bool dueLate(const TaskItem& task);

// What the Tasks screen's order reads of a task, worked out once when sorting many.
struct OrderKey {
    qint64 due; // the instant; no date after every date, an unreadable one before
    int rank;
};
OrderKey orderKey(const TaskItem& task);
// The order of the Tasks screen: due date first (no date last), then the higher priority.
// False for tasks equal on both, so a stable sort keeps their stored order.
inline bool sortsBefore(const OrderKey& a, const OrderKey& b) {
    return a.due != b.due ? a.due < b.due : a.rank > b.rank;
}
bool sortsBefore(const TaskItem& a, const TaskItem& b);
// The tasks in that order, equal ones in stored order; the records are shared, not copied.
RecordList<TaskItem> inScreenOrder(const RecordList<TaskItem>& tasks);

// inScreenOrder kept across edits of one list: when only a few records are other objects than
// last time (a task ticked or renamed), those alone move; anything else sorts every task again.
// With `doneLast`, done tasks come after every open one, each part in that order.
class ScreenOrder {
public:
    explicit ScreenOrder(bool doneLast = false) : m_doneLast(doneLast) {}

    RecordList<TaskItem> apply(const RecordList<TaskItem>& tasks);
    // What apply does when only a few records are other objects than last time, without making
    // the list: each such record, one after another, is taken from its place `from` and put in at
    // `to` (places in the order as it stands at that step, `to` counted without the record), as
    // record `at` of `tasks`. False, with nothing done or told, when more changed.
    using Moved = std::function<void(qsizetype from, qsizetype to, qsizetype at)>;
    bool follow(const RecordList<TaskItem>& tasks, const Moved& moved);

private:
    struct Placed {
        bool done; // only with doneLast
        OrderKey key;
        qsizetype at; // in the list given
    };
    static bool before(const Placed& a, const Placed& b);
    Placed placed(const TaskItem& task, qsizetype at) const;
    bool m_doneLast;
    RecordList<TaskItem> m_tasks;
    std::vector<Placed> m_placed;
};
// Whether the title or the notes contain `search`, ignoring case; an empty search keeps all.
bool matches(const TaskItem& task, const QString& search);
// The workspace's tasks of the project (all under none) matching the search, in screen order.
QList<TaskItem> filtered(const Database& db, const std::optional<QUuid>& projectFilter,
                         const QString& search);

// The sections of the grouped list; done tasks are in `done` whatever their date.
enum class DateGroup { overdue, today, nextWeek, later, done };
DateGroup dateGroup(const TaskItem& task, const QDateTime& now);

// The same rule with today and the seven-day bound worked out once, for sorting many tasks.
class DateGrouping {
public:
    explicit DateGrouping(const QDateTime& now);
    DateGroup of(const TaskItem& task) const;
    // The same from a task's status and OrderKey::due.
    DateGroup of(TaskStatus status, qint64 due) const;

private:
    // Instants: sorting compares every task many times, and a local date of each would consult
    // the time zone every time.
    qint64 m_todayStart;
    qint64 m_tomorrowStart;
    qint64 m_bound;
};
QString groupTitle(DateGroup group); // "Overdue", "Today", "Next 7 days", "Later / no date", "Done"
QString groupHeader(DateGroup group, int count); // "Overdue (3)"

} // namespace TaskRules
