#pragma once

#include "model/core/Contact.h"
#include "model/core/Priority.h"
#include "model/core/Project.h"
#include "model/core/Requirement.h"
#include "model/core/TaskItem.h"

#include <QString>

// The words the project screens show for stored values.
namespace ProjectWords {

QString status(ProjectStatus status);     // "In progress", "In review", …
QString budgetType(BudgetType type);      // "Fixed price", "Non-billable", …
QString priority(Priority priority);      // "High"
QString role(ContactRole role);           // "Decision-maker"
QString owner(RequirementOwner owner);    // "From the client", "From you"
QString taskStatus(TaskStatus status);    // "To do", "In progress", "Review", "Done"

// Spaces and tabs taken off both ends (line breaks stay), as typed names are tested.
QString trimmedBlanks(const QString& text);

// The whole percentage of a progress share, cut toward zero: 0.999 reads 99.
int percent(double progress);

} // namespace ProjectWords
