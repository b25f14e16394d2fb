#pragma once

#include <QString>

#include <QList>

#include <functional>
#include <utility>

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

// Who asked: the user (the menu, the window's close) is asked before typed passwords the keyring
// hasn't taken are given up; a termination signal goes without asking.
enum class Trigger { user, signal };

// Ends open dialogs, commits every typed password, saves, lets the keyring take the passwords
// within the quit's second (asking the user when it can't), then closes and quits. Never waits
// in a nested event loop: what follows the keyring's answer or the question comes later.
void now(Trigger trigger = Trigger::user);

// What "Quit anyway / Cancel" asks about passwords not saved yet; answers whether to quit.
using UnsavedQuestion = std::function<void(const QString& text, std::function<void(bool quit)> answer)>;
// Replaces that question (tests); an empty one restores the window's own.
void setUnsavedQuestion(UnsavedQuestion question);
// The question's text for the typed passwords not saved yet (login and owner name pairs).
QString unsavedText(const QList<std::pair<QString, QString>>& logins);
// Replaces the last step, which closes the windows and ends the event loop (tests).
void setFinish(std::function<void()> finish);

// Saves once more when a store is alive and ends the process at once with forcedExitStatus.
[[noreturn]] void forcedExit();

} // namespace AppQuit
