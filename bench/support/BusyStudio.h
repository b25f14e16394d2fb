#pragma once

struct Database;

// The ten-year workspace grown to a busy studio's size, on top of TenYearWorkspace::fill: 200 more
// projects with their time (1,200 projects, 60,000 entries), then TenYearWorkspace::addWork's tasks
// (36,000), and 10,000 expenses, 1,500 quotes, 5 notes a client and 3 files a project.
namespace BusyStudio {
void fill(Database& db);
// "1,200 projects, …" for the benchmark's first lines.
const char* sizes();
} // namespace BusyStudio
