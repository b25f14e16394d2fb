#pragma once

#include <QString>

#include <functional>

class QWidget;
class Store;

// The orderly quit: open dialogs ended, the workspace saved, termination requested, and a
// forced exit one second later if the process is still alive then.
namespace AppQuit {

inline constexpr int fallbackDelayMs = 1000;
// The status of the forced exit: quitting did not finish on its own, so it is not a success.
inline constexpr int forcedExitStatus = 1;

enum class SaveFailureChoice { tryAgain, quitAnyway, cancel };
using SaveFailureQuestion = std::function<SaveFailureChoice(const QString& error)>;

// Replaces the dialog that asks what to do when the save before quitting fails (tests).
void setSaveFailureQuestion(SaveFailureQuestion question);

// Saves `store` now; when that fails, shows why and lets the user try again, quit anyway or
// stay. True when quitting may go on.
bool saveBeforeQuit(Store& store, QWidget* parent);

// True from the moment a quit has been agreed on.
bool isQuitting();

void now();

// Saves once more when a store is alive and ends the process at once with forcedExitStatus.
[[noreturn]] void forcedExit();

} // namespace AppQuit
