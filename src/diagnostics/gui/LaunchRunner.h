#pragma once

#include "diagnostics/core/DiagnosticLines.h"
#include "diagnostics/core/LaunchSwitches.h"

#include <functional>

class NavModel;
class QWidget;
class Store;

// What the diagnostics drive: the live store, navigation and main window, and the program's own
// commands they call on. The commands not built into this program are left empty and skipped.
struct LaunchContext {
    Store& store;
    NavModel& nav;
    QWidget* window;
    DiagnosticLines::Sink sink;
    std::function<void()> quit;          // the orderly quit: dialogs ended, saved, the process ends
    std::function<void()> migrateLegacy; // the start-up move of older encrypted passwords
    std::function<bool()> vaultTest;     // true when it ran to its end
    std::function<void()> studioTest;
};

namespace LaunchRunner {

// Runs the plan's steps: those due at once now, in order, until one ends the run; the others on
// single-shot timers counted from now.
void run(const QList<LaunchSwitches::Step>& steps, const LaunchContext& context);

} // namespace LaunchRunner
