#pragma once

#include "TestSupport.h"

#include "store/core/LongTimerQuestion.h"
#include "store/core/Store.h"

#include <functional>

// The sample studio in a fresh data folder.
struct SampleStudio {
    SampleStudio();
    FreshDataDir dir;
    Store store{dir.options()};
};

// The workspace as saved in `dir`'s db.json.
Database storedWorkspace(const FreshDataDir& dir);
// The invoice `id` as the store holds it now; a blank one once it has gone.
Invoice storedInvoice(const Store& store, const QUuid& id);

// What one user action did to a store: the changed() signals it sent, the undo steps it left,
// and whether one undo brought back the workspace from before it.
struct ActionTrace {
    int changes = 0;
    int undoSteps = 0;
    bool undoneWhole = false;
};
// Runs `action` after closing any pending step, traces it, undoes once to compare, and redoes.
ActionTrace traceAction(Store& store, const std::function<void()>& action);

// Waits for the debounced save to run (the event loop drives it).
void settle(Store& store);

// Answers the long-timer question from the test and remembers what it was asked.
struct ScriptedLongTimer : LongTimerQuestion {
    LongTimerAnswer answer;
    QString askedAbout;
    int asked = 0;
    LongTimerAnswer ask(const QDateTime&, double, const QString& project) override {
        ++asked;
        askedAbout = project;
        return answer;
    }
};
