/*
 * Creates projects and works out figures such as progress and unbilled hours from the lists a
 * project holds. No result is cached, so each call goes through the current entries.
 */
#include "model/core/Project.h"

#include "model/core/Clock.h"

#include <algorithm>

bool isOpen(ProjectStatus status) {
    return status != ProjectStatus::completed && status != ProjectStatus::cancelled;
}

Project Project::create(const QString& name, std::optional<QUuid> clientId) {
    Project project;
    project.id = QUuid::createUuid();
    project.clientId = clientId;
    project.name = name;
    project.startDate = Clock::now();
    // Copied rather than read from the clock again, so both dates are the same instant.
    project.createdAt = project.startDate;
    return project;
}

double Project::progress() const {
    if (milestones.isEmpty())
        return status == ProjectStatus::completed ? 1.0 : 0.0;
    const auto done =
        std::count_if(milestones.cbegin(), milestones.cend(), [](const Milestone& m) { return m.done; });
    // The cast avoids integer division: 1 done of 4 gives 0.25, not 0.
    return double(done) / double(milestones.size());
}

double Project::unbilledHours() const {
    double sum = 0;
    for (const TimeEntry& entry : timeEntries)
        if (entry.billable && !entry.invoiceId)
            sum += entry.hours;
    return sum;
}

QString Project::numberedName() const {
    return number ? *number + QLatin1Char(' ') + name : name;
}

void Project::setExpenseList(const QList<Expense>& list) {
    if (list.isEmpty())
        expenses.reset();
    else
        expenses = list;
}
