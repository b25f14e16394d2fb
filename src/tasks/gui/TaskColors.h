#pragma once

#include "model/core/TaskItem.h"

#include <QColor>
#include <QPalette>

#include <optional>

// The colours tasks are marked with on rows, cards and the board.
namespace TaskColors {

QColor status(TaskStatus status); // To do gray, In progress blue, Review purple, Done green
// The status pill of a row: only In progress and Review have one.
std::optional<QColor> statusPill(TaskStatus status);
// The priority pill: only High (orange) and Urgent (red) have one.
std::optional<QColor> priorityPill(Priority priority);
QColor late(); // a due date before today
QColor due(bool late, const QPalette& palette);

} // namespace TaskColors
