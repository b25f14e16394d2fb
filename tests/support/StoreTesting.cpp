/*
 * Lets tests read a store's saved or live records and measure what one action does to its signals
 * and undo history.
 */
#include "StoreTesting.h"

#include "diagnostics/core/DemoData.h"
#include "model/core/Database.h"
#include "model/core/Json.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QSignalSpy>
#include <QTest>

Database storedWorkspace(const FreshDataDir& dir) {
    return Json::decode<Database>(dir.read(QStringLiteral("db.json")));
}

Invoice storedInvoice(const Store& store, const QUuid& id) {
    return Lookups::invoice(store.db(), id).value_or(Invoice());
}

ActionTrace traceAction(Store& store, const std::function<void()>& action) {
    store.checkpoint();
    const Database before = store.db();
    const qsizetype steps = store.undoStack().size();
    QSignalSpy changes(&store, &Store::changed);
    action();
    ActionTrace trace;
    // Counted before the undo and redo below, whose own signals would otherwise be added.
    trace.changes = int(changes.size());
    store.checkpoint();
    trace.undoSteps = int(store.undoStack().size() - steps);
    // With no new step, undoing would take back something older than the action, so undoneWhole
    // stays false.
    if (trace.undoSteps > 0) {
        store.undo();
        trace.undoneWhole = store.db() == before;
        store.redo();
    }
    return trace;
}

// A save that never finishes fails the test after 30 seconds.
void settle(Store& store) {
    // The delay and the write on a loaded machine: the wait ends as soon as the write is in.
    QTRY_VERIFY_WITH_TIMEOUT(!store.savePending(), 30000);
}

SampleStudio::SampleStudio() {
    store.update([](Database& db) { DemoData::fill(db); });
}
