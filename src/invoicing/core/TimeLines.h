#pragma once

#include "model/core/InvoiceLine.h"
#include "model/core/TimeEntry.h"

#include <QList>
#include <QUuid>

struct Database;
struct Project;

// Invoice lines for logged time.
namespace TimeLines {

// Whether the project has an agreed price: a fixed price or monthly fee, or scheduled payments.
bool hasAgreedPrice(const Project& project);

// Time of the project's finished tasks that no invoice bills yet (entries of no hours left out).
QList<TimeEntry> uninvoicedCompletedTaskTime(const Database& db, const QUuid& projectId);

// One line per task and billable kind: task lines first, in the order their tasks were
// finished, then the "Other work" lines. `charge` prices billable time at the project's hourly rate.
QList<InvoiceLine> timeLines(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries,
                             bool charge);

} // namespace TimeLines
