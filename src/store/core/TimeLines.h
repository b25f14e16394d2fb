#pragma once

#include "model/core/InvoiceLine.h"
#include "model/core/TimeEntry.h"

#include <QList>
#include <QUuid>

struct Database;

// Invoice lines for logged time.
namespace TimeLines {

// Time of the project's finished tasks that no invoice bills yet.
QList<TimeEntry> uninvoicedCompletedTaskTime(const Database& db, const QUuid& projectId);

// One line per task and billable kind: time of finished tasks first, in the order they were
// finished, the rest by date. `charge` prices billable time at the project's hourly rate.
QList<InvoiceLine> timeLines(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries,
                             bool charge);

} // namespace TimeLines
