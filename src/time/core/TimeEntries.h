#pragma once

#include "model/core/TimeEntry.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
struct Invoice;
class Store;

// Logged time found and changed by id wherever it lives (inside its project), and the lock on
// time that is on an invoice. The Database forms change a workspace value and say whether they
// changed anything; the Store forms make one change (one undo step) and write nothing when
// there is nothing to do.
namespace TimeEntries {

struct Found {
    QUuid projectId;
    TimeEntry entry;
};

// The first entry with the id, projects and their entries in stored order.
std::optional<Found> timeEntry(const Database& db, const QUuid& id);

// The invoice that locks the entry: the one its invoiceId names, when it is in the invoice list
// (any state, void included). A binned invoice no longer locks.
const Invoice* lockingInvoice(const Database& db, const TimeEntry& entry);
bool isLocked(const Database& db, const TimeEntry& entry);

// The ids that name existing entries that are free; unknown ids are dropped.
QSet<QUuid> free(const Database& db, const QSet<QUuid>& ids);

// Removes the free ones from their projects; only projects holding one are written.
bool deleteTime(Database& db, const QSet<QUuid>& ids);
void deleteTime(Store& store, const QSet<QUuid>& ids);

// Flips `billable` on each free one, each on its own.
bool toggleBillable(Database& db, const QSet<QUuid>& ids);
void toggleBillable(Store& store, const QSet<QUuid>& ids);

// Writes an edited entry back, into `projectId`: in place when the project is the same, else
// moved to the end of that project's list. The invoice link is dropped, and so is a task that
// is not the target project's. A locked or unknown entry, an unknown project, or an entry saved
// unchanged: nothing.
bool updateTime(Database& db, const TimeEntry& edited, const QUuid& projectId);
void updateTime(Store& store, const TimeEntry& edited, const QUuid& projectId);

// Appends a new entry at the end of the project's list; nothing when the project is gone.
bool logTime(Database& db, const QUuid& projectId, const TimeEntry& entry);
void logTime(Store& store, const QUuid& projectId, const TimeEntry& entry);

// Which items a time table's context menu enables for a set of rows.
struct MenuState {
    bool edit = false;   // exactly one row; a locked one leads to the locked-time alert
    bool toggle = false; // some row is free
    bool remove = false; // some row is free
};
MenuState menuState(const Database& db, const QSet<QUuid>& ids);

// The alert shown instead of the editor for a locked entry.
QString lockedMessage(const Invoice& invoice);
QString lockedInfo();

} // namespace TimeEntries
