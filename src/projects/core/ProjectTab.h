#pragma once

#include "model/core/Project.h"

struct Database;

#include <QList>
#include <QString>

#include <optional>

// The tabs of a project page, in the order of the segments.
enum class ProjectTab { brief, requirements, milestones, tasks, payments, expenses, files, logins, time };

namespace ProjectTabs {

QList<ProjectTab> all();
QString label(ProjectTab tab); // "Brief", "Requirements", …

// The tab PROJECT_TAB names: its whole label in any letter case, untrimmed; else Brief.
ProjectTab initial(const std::optional<QString>& value);

// The segment's text: "Tasks (3)" for the open items of the three counted tabs, the bare label
// when there are none and for every other tab. Read from the workspace every time.
QString segmentText(ProjectTab tab, const Project& project, const Database& db);

} // namespace ProjectTabs
