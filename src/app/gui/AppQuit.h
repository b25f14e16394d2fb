#pragma once

#include <QString>

#include <QList>

#include <functional>

class QObject;
class Store;

// The orderly quit: open dialogs ended, the workspace saved, termination requested, and a
// forced exit one second later if the process is still alive then.
namespace AppQuit {

inline constexpr int fallbackDelayMs = 1000;
// The status of the forced exit: quitting did not finish on its own, so it is not a success.
inline constexpr int forcedExitStatus = 1;

enum class SaveFailureChoice { tryAgain, quitAnyway, cancel };
// Asks what to do when the save before quitting fails; answers later, never from a nested loop.
using SaveFailureQuestion =
    std::function<void(const QString& error, std::function<void(SaveFailureChoice)> answer)>;

// Replaces the dialog that asks what to do when the save before quitting fails (tests).
void setSaveFailureQuestion(SaveFailureQuestion question);

// Saves `store` now; when that fails, shows why and lets the user try again, quit anyway or
// stay. `done(true)` when quitting may go on; nothing once `context` is gone. A question that goes
// unanswered counts as staying.
void saveBeforeQuit(Store& store, QObject* context, std::function<void(bool proceed)> done);

// Saves `store` now where no one can be asked any more: a failure goes to standard error, one
// line however often the same failure comes. True when saved.
bool saveOrSay(Store& store);

// True from the moment a quit has been agreed on.
bool isQuitting();

// Who asked: the user (the menu, the window's close) is asked before typed passwords the keyring
// hasn't taken are given up; a termination signal goes without asking, and a second one ends
// the process at once.
enum class Trigger { user, signal };

// Ends open dialogs, commits every typed password, saves, lets the keyring take the passwords
// within the quit's second (asking the user when it can't), then closes and quits. Never waits
// in a nested event loop: what follows the keyring's answer or the question comes later.
void now(Trigger trigger = Trigger::user);

// What "Quit anyway / Cancel" asks about passwords not in the keyring; answers whether to quit.
using UnsavedQuestion = std::function<void(const QString& text, std::function<void(bool quit)> answer)>;
// Replaces that question (tests); an empty one restores the window's own.
void setUnsavedQuestion(UnsavedQuestion question);

// A typed password the keyring doesn't hold: still out, or refused.
struct UnsavedPassword {
    QString login;
    QString ownerName;
    bool refused = false;
};
// The question's text, one sentence per password, and the line under it.
struct UnsavedText {
    QString text;
    QString detail;
};
UnsavedText unsavedText(const QList<UnsavedPassword>& passwords);

// Replaces the last step, which closes the windows and ends the event loop (tests); also starts
// the next quit afresh.
void setFinish(std::function<void()> finish);

// Saves once more when a store is alive and ends the process at once with forcedExitStatus,
// after `why` on standard error.
[[noreturn]] void forcedExit(const char* why = "quitting did not finish within a second");

} // namespace AppQuit
