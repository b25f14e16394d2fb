#pragma once

#include "security/core/Keyring.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class LoginVault;
class Store;

// The orderly quit: open dialogs ended, the workspace saved, the keyring given its second for
// what was typed, termination requested, and a forced exit one second later if the process is
// still alive then. One per process, made by the program with the questions and last step it
// uses; tests make theirs with scripted ones and drive the same quit.
class AppQuit : public QObject {
    Q_OBJECT
public:
    static constexpr int fallbackDelayMs = 1000;
    // The status of a quit that did not go well: the forced exit (quitting did not finish on its
    // own), a second termination, or a termination that left passwords unsaved.
    static constexpr int forcedExitStatus = 1;

    // Who asked: the user (the menu, the window's close) is asked before typed passwords the
    // keyring hasn't taken are given up; a termination signal goes without asking and says on
    // standard error what it couldn't save, and a second one ends the process at once.
    enum class Trigger { user, signal };

    enum class SaveFailureChoice { tryAgain, quitAnyway, cancel };
    // Asks what to do when the save before quitting fails; answers later, never from a nested loop.
    using SaveFailureQuestion =
        std::function<void(const QString& error, std::function<void(SaveFailureChoice)> answer)>;
    // What "Quit Anyway / Cancel" asks about passwords not in the keyring; answers whether to quit.
    using UnsavedQuestion = std::function<void(const QString& text, std::function<void(bool quit)> answer)>;

    // Where the quit meets the user and the process. Each left empty is the program's own: the
    // questions over the main window, a last step that closes the windows and ends the event
    // loop with the status, lines on standard error.
    struct Steps {
        UnsavedQuestion unsavedQuestion = {};
        SaveFailureQuestion saveFailureQuestion = {};
        std::function<void(int status)> finish = {};
        std::function<void(const QString& line)> say = {};
        // The vaults whose passwords the quit waits for and asks about; none: the program's own.
        LoginVault* clientVault = nullptr;
        LoginVault* projectVault = nullptr;
        // How long the keyring has to take what was typed before the user is asked: the quit's
        // second. A test against a real keyring on a busy machine gives it longer.
        int keyringWaitMs = fallbackDelayMs;
    };

    // The program's own steps.
    AppQuit();
    explicit AppQuit(Steps steps);
    ~AppQuit() override;

    // The process's quit, while one is made: what the Quit command and the window's close reach.
    static AppQuit* current();

    // Ends open dialogs, commits every typed password, saves, lets the keyring take the passwords
    // within the quit's second (asking the user when it can't), then stops every keyring call that
    // would prompt (a question shown is left to the user, never withdrawn), closes and quits. Never waits in
    // a nested event loop: what follows the keyring's answer or the question comes later. A Quit while one is
    // under way adds nothing; a termination takes over a user's quit without asking.
    void now(Trigger trigger = Trigger::user);

    // True from the moment a quit has been agreed on.
    bool isQuitting() const { return m_quitting; }

    // Saves `store` now where no one can be asked any more: a failure goes to standard error, one
    // line however often the same failure comes. True when saved.
    bool saveOrSay(Store& store);

    // Saves once more when a store is alive and ends the process at once with forcedExitStatus,
    // after `why` on standard error.
    [[noreturn]] void forcedExit(const char* why = "quitting did not finish within a second");

    // Before exit() destroys the program's statics: the work off the window's thread that reads them
    // (the search index being made formats money, reads the clock) is stopped and waited for, a
    // record at most. Still running after SearchService::stopWithinMs, it would read them as they
    // go: the process ends here with `status` instead, leaving them, once what is saved is saved.
    static void stopWorkers(int status);

    // SIGTERM (a session ending, `kill`), SIGHUP (a logout, a closed terminal) and SIGINT come to
    // the quit made next as a termination; a second one ends the process from the signal itself,
    // whatever the window's thread is doing. Called before anything else, so a signal during
    // start-up waits for the event loop; a signal ignored from the start (nohup) stays ignored.
    static void catchTerminations();

    // A typed password the keyring doesn't hold: still out, or refused.
    struct UnsavedPassword {
        QString login;
        QString ownerName;
        bool refused = false;
        // Why it was refused, as far as the keyring said.
        std::optional<Keyring::Found::Refusal> cause = std::nullopt;
        // A password cleared: the keyring still holds it, so nothing typed is lost.
        bool removal = false;
    };
    // A keyring item of a client or project no record keeps, which the keyring still holds.
    struct LeftBehind {
        QString ownerName;
        bool project = false;
        // What the keyring app shows it as, and the account that tells apart items of one label.
        QString label = {};
        QString account = {};
    };
    // The question's text, one sentence per password or item, and the line under it.
    struct UnsavedText {
        QString text;
        QString detail;
    };
    static UnsavedText unsavedText(const QList<UnsavedPassword>& passwords,
                                   const QList<LeftBehind>& leftBehind = {});
    // What a termination says on standard error of them, one line each.
    static QStringList terminationLines(const QList<UnsavedPassword>& passwords,
                                        const QList<LeftBehind>& leftBehind);

private:
    class Run;

    void settle(Run* run);
    // The quit agreed on: the undo history goes, and what that leaves in the keyring is told.
    void finishQuit(Run* run, int status);
    // Closes and quits with `status`.
    void endQuit(int status);
    void abandon(Run* run);
    void saveAsking(Run* run, QPointer<Store> store, std::function<void(bool)> done);
    void askAboutUnsaved(Run* run, const UnsavedText& text, std::function<void(bool)> answer);
    void askAboutFailure(Run* run, const QString& error, std::function<void(SaveFailureChoice)> answer);
    void say(const QString& line);
    static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    Steps m_steps;
    bool m_quitting = false;
    bool m_savingOnDisplayLoss = false;
    // The question after the undo history went is open.
    bool m_askingAtEnd = false;
    // The quit under way, if any: while it is, a Quit from the user does nothing more.
    QPointer<Run> m_run;
    // The last save failure said on standard error.
    QString m_told;
};
