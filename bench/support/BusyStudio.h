#pragma once

#include <QString>

struct Database;

// The ten-year workspace grown to a busy studio's size, on top of TenYearWorkspace::fill: 200 more
// projects with their time (1,200 projects, 60,000 entries), then TenYearWorkspace::addWork's tasks
// (36,000), and 10,000 expenses, 1,500 quotes, 5 notes a client and 3 files a project.
namespace BusyStudio {
void fill(Database& db);
// "1,200 projects, …" for the benchmark's first lines.
const char* sizes();
// A benchmark's start: prints the machine's load, writes the workspace into `folder` and prints its
// size; the file's size, or -1 with a message on stderr.
qint64 prepare(const QString& folder);
} // namespace BusyStudio
