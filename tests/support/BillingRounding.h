#pragma once

#include "TestSupport.h"

#include "model/core/Database.h"

#include <QTest>

// Billable time whose lines billing rounds one by one: a line's hours are rounded to two decimals
// before the rate, so hours × rate over the unrounded sum is not what the invoice charges.
namespace BillingRounding {

// The table's columns: each entry's hours, the done task it is logged on (1, 2, …), and the
// money text of what billing all of it at £60 an hour charges before tax.
inline void columns() {
    QTest::addColumn<QList<double>>("hours");
    QTest::addColumn<QList<int>>("tasks");
    QTest::addColumn<QString>("charged");
}

inline void rows() {
    // 2.52 × 60 + 0.05 × 60; the unrounded hours give £154.00.
    QTest::newRow("2:31 and 3 minutes on two tasks")
        << QList<double>{151.0 / 60, 0.05} << QList<int>{1, 2} << "£154.20";
    // 0.33 each; the unrounded hours give £60.00.
    QTest::newRow("three 20-minute tasks")
        << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3} << QList<int>{1, 2, 3} << "£59.40";
    // One line of 0.33: a task's entries add up before rounding; unrounded, £20.00.
    QTest::newRow("two 10-minute entries on one task")
        << QList<double>{1.0 / 6, 1.0 / 6} << QList<int>{1, 1} << "£19.80";
    // 0.13, 0.12 and 1.00: rounded up, down and down; unrounded, £75.18.
    QTest::newRow("lines rounding up and down")
        << QList<double>{0.125, 0.124, 1.004} << QList<int>{1, 2, 3} << "£75.00";
}

// Adds to `db` the project "Menu refresh" at £60 an hour, its done tasks "Task 1" … and the
// entries, billable and unbilled; gives the project's id.
inline QUuid put(Database& db, const QList<double>& hours, const QList<int>& tasks,
                 BudgetType budget = BudgetType::hourly, double fee = 0) {
    db.settings.currencyCode = QStringLiteral("GBP");
    Project project = Project::create(QStringLiteral("Menu refresh"));
    project.budgetType = budget;
    project.budget = fee;
    project.hourlyRate = 60;
    QHash<int, QUuid> taskIds;
    for (const int n : tasks) {
        if (taskIds.contains(n))
            continue;
        TaskItem task = TaskItem::create(QStringLiteral("Task %1").arg(n), project.id);
        task.status = TaskStatus::done;
        task.completedAt = localTime(2026, 3, n);
        taskIds.insert(n, task.id);
        db.tasks.append(task);
    }
    for (qsizetype i = 0; i < hours.size(); ++i) {
        TimeEntry entry = TimeEntry::create(hours[i], QString(), true, localTime(2026, 3, 1, 9 + int(i)));
        entry.taskId = taskIds.value(tasks[i]);
        project.timeEntries.append(entry);
    }
    db.projects.append(project);
    return project.id;
}

} // namespace BillingRounding
