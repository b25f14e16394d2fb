/*
 * Finds, adds, changes and removes time entries inside their projects, holding back changes to
 * those locked by an invoice. Each Database form edits the value it is given and returns whether
 * anything changed; the Store form of the same name runs it through apply(), which updates the
 * store only on true. Deleting and toggling first narrow the ids with free(), so in a mixed
 * selection the locked entries are passed over and the rest still change.
 */
#include "time/core/TimeEntries.h"

#include "model/core/Database.h"
#include "store/core/Store.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace TimeEntries {

// The result holds a copy of the entry, so it stays usable after `db` is changed.
std::optional<Found> timeEntry(const Database& db, const QUuid& id) {
    for (const Project& project : db.projects)
        for (const TimeEntry& entry : project.timeEntries)
            if (entry.id == id)
                return Found{project.id, entry};
    return std::nullopt;
}

const Invoice* lockingInvoice(const Database& db, const TimeEntry& entry) {
    return entry.invoiceId ? db.invoices.byId(*entry.invoiceId) : nullptr;
}

bool isLocked(const Database& db, const TimeEntry& entry) {
    return lockingInvoice(db, entry) != nullptr;
}

QSet<QUuid> free(const Database& db, const QSet<QUuid>& ids) {
    QSet<QUuid> result;
    if (ids.isEmpty())
        return result;
    // One walk over all time, whatever the size of the set; the first entry with an id decides.
    QSet<QUuid> seen;
    for (const Project& project : db.projects)
        for (const TimeEntry& entry : project.timeEntries) {
            if (!ids.contains(entry.id) || seen.contains(entry.id))
                continue;
            // Marked before the lock test: when a locked entry comes first, a later free one with
            // the same id must not bring the id into the result.
            seen.insert(entry.id);
            if (!isLocked(db, entry))
                result.insert(entry.id);
        }
    return result;
}

bool deleteTime(Database& db, const QSet<QUuid>& ids) {
    const QSet<QUuid> freeIds = free(std::as_const(db), ids);
    if (freeIds.isEmpty())
        return false;
    bool changed = false;
    for (qsizetype i = 0; i < db.projects.size(); ++i) {
        // Searched through as_const, so the non-const access below is made only for a project that
        // loses an entry. The others can stay shared records, whose rows RowCache in TimeLog
        // keeps.
        const Project& stored = std::as_const(db.projects)[i];
        const bool holds = std::any_of(stored.timeEntries.cbegin(), stored.timeEntries.cend(),
                                       [&](const TimeEntry& e) { return freeIds.contains(e.id); });
        if (!holds)
            continue;
        db.projects[i].timeEntries.removeIf([&](const TimeEntry& e) { return freeIds.contains(e.id); });
        changed = true;
    }
    return changed;
}

bool toggleBillable(Database& db, const QSet<QUuid>& ids) {
    const QSet<QUuid> freeIds = free(std::as_const(db), ids);
    if (freeIds.isEmpty())
        return false;
    for (qsizetype i = 0; i < db.projects.size(); ++i) {
        const QList<TimeEntry>& entries = std::as_const(db.projects)[i].timeEntries;
        for (qsizetype j = 0; j < entries.size(); ++j) {
            if (!freeIds.contains(entries.at(j).id))
                continue;
            TimeEntry& entry = db.projects[i].timeEntries[j];
            entry.billable = !entry.billable;
        }
    }
    // A non-empty free set means at least one entry was flipped, so no separate flag is needed.
    return true;
}

bool updateTime(Database& db, const TimeEntry& edited, const QUuid& projectId) {
    const auto stored = timeEntry(db, edited.id);
    // The lock is judged on the stored entry, since the invoiceId in `edited` may differ from it.
    if (!stored || isLocked(db, stored->entry))
        return false;
    const qsizetype from = db.projects.indexOfId(stored->projectId);
    const qsizetype to = db.projects.indexOfId(projectId);
    // Both places are checked before anything is written, so a move can't take the entry out of
    // one project without having another to put it in.
    if (from < 0 || to < 0)
        return false;
    TimeEntry entry = edited;
    // Past the lock check, a remaining link names no invoice in the list. Clearing it stops
    // TimeLog::billing from reporting the entry as invoiced.
    entry.invoiceId.reset();
    if (entry.taskId) {
        const TaskItem* task = db.tasks.byId(*entry.taskId);
        // A task without a project fails this test too, because an empty optional never equals a
        // set one.
        if (!task || task->projectId != std::optional<QUuid>(projectId))
            entry.taskId.reset();
    }
    if (from != to) {
        db.projects[from].timeEntries.removeIf([&](const TimeEntry& e) { return e.id == entry.id; });
        db.projects[to].timeEntries.append(entry);
        return true;
    }
    QList<TimeEntry>& entries = db.projects[from].timeEntries;
    for (TimeEntry& e : entries)
        if (e.id == entry.id) {
            if (e == entry)
                return false; // saved unchanged: no change, no undo step
            e = entry;
            break;
        }
    return true;
}

bool logTime(Database& db, const QUuid& projectId, const TimeEntry& entry) {
    Project* project = db.projects.editById(projectId);
    if (!project)
        return false;
    // The entry is stored as given: unlike updateTime, this checks neither its task nor its
    // invoice link, so the caller passes a consistent one.
    project->timeEntries.append(entry);
    return true;
}

namespace {
// One change of the store, made only when the operation changes something.
void apply(Store& store, const std::function<bool(Database&)>& change) {
    // The change runs on a copy first, because its result decides whether update() is called at
    // all.
    Database next = store.db();
    if (change(next))
        store.update([&](Database& db) { db = std::move(next); });
}
} // namespace

void deleteTime(Store& store, const QSet<QUuid>& ids) {
    // Inside the lambda `db` is a Database, so this calls the overload that returns bool, not this
    // function again.
    apply(store, [&](Database& db) { return deleteTime(db, ids); });
}

void toggleBillable(Store& store, const QSet<QUuid>& ids) {
    apply(store, [&](Database& db) { return toggleBillable(db, ids); });
}

void updateTime(Store& store, const TimeEntry& edited, const QUuid& projectId) {
    apply(store, [&](Database& db) { return updateTime(db, edited, projectId); });
}

void logTime(Store& store, const QUuid& projectId, const TimeEntry& entry) {
    apply(store, [&](Database& db) { return logTime(db, projectId, entry); });
}

MenuState menuState(const Database& db, const QSet<QUuid>& ids) {
    const bool someFree = !free(db, ids).isEmpty();
    // Editing depends on the count alone. One locked row gives {true, false, false}; one locked
    // and one free row give {false, true, true}.
    return {ids.size() == 1, someFree, someFree};
}

QString lockedMessage(const Invoice& invoice) {
    return QStringLiteral("This time is on ") + invoice.number;
}

QString lockedInfo() {
    return QStringLiteral("To change it, take its line off the invoice first. If the invoice has already been sent, "
                          "void it instead. The time can then be edited and invoiced again.");
}

} // namespace TimeEntries
