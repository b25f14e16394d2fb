#pragma once

#include "model/core/TaskItem.h"

#include <QColor>
#include <QPalette>

#include <optional>

// The colours tasks are marked with on rows, cards and the board, as the palette shows them.
namespace TaskColors {

// To do grey, In progress blue, Review purple, Done green.
QColor status(TaskStatus status, const QPalette& palette);
// The status pill of a row: only In progress and Review have one.
std::optional<QColor> statusPill(TaskStatus status, const QPalette& palette);
// The priority pill: only High (orange) and Urgent (red) have one.
std::optional<QColor> priorityPill(Priority priority, const QPalette& palette);
// Red for a due date before today, else the secondary colour.
QColor due(bool late, const QPalette& palette);

} // namespace TaskColors
