#pragma once

#include <QString>

// How the Tasks screen shows the tasks; remembered under "tasksLayout" as "List" or "Board".
enum class TaskLayout { list, board };

namespace TaskLayouts {

inline constexpr const char* settingsKey = "tasksLayout";

QString rawValue(TaskLayout layout); // "List", "Board"
// Exactly "List" or "Board"; anything else (a missing key, another case) is the board.
TaskLayout fromStored(const QString& stored);

// The preference as kept in QSettings.
TaskLayout load();
void save(TaskLayout layout);

} // namespace TaskLayouts
