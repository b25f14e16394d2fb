#pragma once

#include "model/core/TaskItem.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

// The manual order of the board's To-do column, kept in TaskItem::sortOrder: values are points
// on a line (smaller stands higher), so a card goes between two others at their midpoint.
namespace BoardOrder {

// Below this gap between neighbours the column is renumbered 1, 2, 3 … before placing.
inline constexpr double crowded = 1e-6;

// The column's display order: tasks with a value by value (equal values keep their order),
// then those without one in their given order.
QList<TaskItem> todo(const QList<TaskItem>& tasks);

// New values when `moving` is put in front of `before` (at the end when that is absent or not
// among the others): the moving task's value and every value filled in or renumbered on the way.
QHash<QUuid, double> positions(const QList<TaskItem>& visible, const QUuid& moving,
                               const std::optional<QUuid>& before);

} // namespace BoardOrder
