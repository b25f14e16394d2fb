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

// The given entries that billing takes: those the project holds that no invoice bills yet, as
// stored, in stored order.
QList<TimeEntry> stillUnbilled(const Project& project, const QList<TimeEntry>& entries);

// The project's billable time that no invoice bills yet, in stored order: what "Invoice unbilled
// time" charges for.
QList<TimeEntry> unbilledBillable(const Project& project);

// What billing the entries charges before tax with billable time priced at `rate` an hour: the
// subtotal of the lines timeLines() makes of those still unbilled, each line's hours rounded as
// the line rounds them. What the user is asked to agree to is what the invoice then charges.
double charge(const Database& db, const QUuid& projectId, const QList<TimeEntry>& entries, double rate);
// The same at the project's own rate: what "Invoice unbilled time" would charge for the project's
// billable time that no invoice bills yet.
double unbilledCharge(const Database& db, const Project& project);

} // namespace TimeLines
