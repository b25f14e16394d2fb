/*
 * Works out new milestones and new orders on copies of a project's list; the project itself is
 * left as it is, so the caller has to store the result.
 */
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

QList<Milestone> MilestoneRules::moved(QList<Milestone> milestones, const QUuid& id, qsizetype target) {
    const auto at = std::find_if(milestones.cbegin(), milestones.cend(), [&](const Milestone& m) { return m.id == id; });
    if (at == milestones.cend())
        return milestones;
    const qsizetype from = at - milestones.cbegin();
    // A target equal to the size is allowed and means last. With four milestones, moving index 1
    // to target 3 gives place 2 and target 4 gives place 3, so move() gets an index in range.
    target = std::clamp<qsizetype>(target, 0, milestones.size());
    // Taking it out first shifts every later place by one.
    const qsizetype to = target > from ? target - 1 : target;
    milestones.move(from, to);
    return milestones;
}
