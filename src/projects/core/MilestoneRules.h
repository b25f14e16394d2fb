#pragma once

#include "model/core/Project.h"

#include <QList>

// Adding and ordering a project's milestones.
namespace MilestoneRules {

// An untitled milestone a week (7 calendar days) after the last one in the list, or after the
// project's start when there are none.
Milestone added(const Project& project);
// Earliest first; milestones on the same date keep their order.
QList<Milestone> sortedByDate(QList<Milestone> milestones);

// The list with the milestone moved to stand before the one at `target` in the list as it is
// (`target` past the end: last), as a list's standard move does; unchanged for an unknown id.
QList<Milestone> moved(QList<Milestone> milestones, const QUuid& id, qsizetype target);

} // namespace MilestoneRules
