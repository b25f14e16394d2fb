#pragma once

#include "store/core/StoreOptions.h"

#include <QString>

struct Database;

// Ten years of a busy studio: 300 clients, 1,000 projects with 50 time entries each (50,000
// entries), 5,000 invoices of four lines and one payment.
namespace TenYearWorkspace {
void fill(Database& db);
// The work beside it, for benchmarks of what reads tasks and project plans: 30,000 tasks (30 a
// project: a quarter done, a sixth undated, the rest due over the ten years and the year after),
// 5 milestones and 6 requirements a project (half of each done; requirements half the client's),
// and every project given a due date across the same years. Projects stay open, as fill makes them.
void addWork(Database& db);
// Points the store at `folder` (through BRINDLEPAD_DATA_DIR).
void useDataFolder(const QString& folder);
// The store options for the folder named by useDataFolder.
StoreOptions options();
// Writes the workspace `fill` makes into `folder` as "db.json" through a Store; the file's size,
// or -1 with a message on stderr when the store could not save it.
qint64 write(const QString& folder, void (*fill)(Database&) = TenYearWorkspace::fill);
// A benchmark's start: prints the machine's load, writes the workspace and prints its size.
qint64 prepare(const QString& folder);
} // namespace TenYearWorkspace
