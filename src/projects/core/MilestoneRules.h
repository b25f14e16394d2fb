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

} // namespace MilestoneRules
