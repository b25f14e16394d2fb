#include "projects/core/MilestoneRules.h"

#include "model/core/DayRules.h"

#include <algorithm>

Milestone MilestoneRules::added(const Project& project) {
    const QDateTime base = project.milestones.isEmpty() ? project.startDate : project.milestones.last().dueDate;
    return Milestone{QUuid::createUuid(), QString(), DayRules::adding(base, 7), false};
}

QList<Milestone> MilestoneRules::sortedByDate(QList<Milestone> milestones) {
    std::stable_sort(milestones.begin(), milestones.end(),
                     [](const Milestone& a, const Milestone& b) { return a.dueDate < b.dueDate; });
    return milestones;
}
