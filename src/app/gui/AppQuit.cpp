#include "app/gui/AppQuit.h"

#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "security/gui/CredentialEditor.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {
bool quitting = false;
int terminations = 0;

// One quit between its start and its end: the save, the keyring's second and the question. It
// owns what it asks, so a question can't outlive its quit, nor a quit its question.
class QuitRun : public QObject {
public:
    explicit QuitRun(AppQuit::Trigger trigger) : QObject(qApp), trigger(trigger) {}
    // The question goes with the quit, answering nothing.
    ~QuitRun() override {
        if (question) {
            question->disconnect(this);
            delete question;
        }
    }
    const AppQuit::Trigger trigger;
    QPointer<QWidget> question;
};

// The quit under way, if any: while it is, a Quit from the user does nothing more.
QPointer<QuitRun>& current() {
    static QPointer<QuitRun> run;
    return run;
}

// Ends the quit without quitting: the next Quit starts afresh.
void abandon(QuitRun* run) {
    if (current() == run)
        current() = nullptr;
    run->deleteLater();
}

AppQuit::UnsavedQuestion& unsavedQuestion() {
    static AppQuit::UnsavedQuestion current;
    return current;
}

AppQuit::SaveFailureQuestion& failureQuestion() {
    static AppQuit::SaveFailureQuestion current;
    return current;
}

void defaultFinish() {
    QTimer::singleShot(AppQuit::fallbackDelayMs, qApp, [] { AppQuit::forcedExit(); });
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

std::function<void()>& finishStep() {
    static std::function<void()> current = defaultFinish;
    return current;
}

template <class Each> void eachVault(Each each) {
    each(LoginVault::clients(), LoginOwner::client);
    each(LoginVault::projects(), LoginOwner::project);
}

// The typed passwords the keyring doesn't hold, of owners the user still has once the quit
// ended (the undo history goes with it): refused, then still out.
QList<AppQuit::UnsavedPassword> passwordsNotInKeyring() {
    const Store* store = Store::current();
    QList<AppQuit::UnsavedPassword> passwords;
    eachVault([&](const LoginVault& vault, LoginOwner kind) {
        const auto add = [&](const QList<LoginVault::Unsaved>& saves, bool refused) {
            for (const LoginVault::Unsaved& save : saves)
                if (!store || LoginVaultPurge::kept(store->db(), kind, save.owner))
                    passwords.append({save.login, save.ownerName, refused});
        };
        add(vault.refused(), true);
        add(vault.unsaved(), false);
    });
    return passwords;
}

// `answer` wrapped so that only the first of the calls made to it goes through.
template <class T> std::function<void(T)> onlyOnce(std::function<void(T)> answer) {
    auto pending = std::make_shared<std::function<void(T)>>(std::move(answer));
    return [pending](T value) {
        if (const auto call = std::exchange(*pending, nullptr))
            call(value);
    };
}

// `done` once neither vault has a save or clean-up out, or after `ms` (none: no limit), whichever
// comes first; never after `context` is gone.
void afterSaves(QObject* context, int ms, std::function<void(bool settled)> done) {
    const auto once = onlyOnce(std::move(done));
    if (ms >= 0)
        QTimer::singleShot(ms, context, [once] { once(false); });
    LoginVault::clients().whenSaved(
        context, [context, once] { LoginVault::projects().whenSaved(context, [once] { once(true); }); });
}

// Every password typed and not yet in the keyring, handed to it now (a refused one again): its
// save changes the workspace the quit's save writes.
void commitTypedPasswords() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (CredentialEditor* editor : window->findChildren<CredentialEditor*>())
            editor->commitPasswordAgain();
}

// The window a question of the quit stands over: the main window, which lives as long as the
// program, never whichever window happens to be active.
QWidget* questionParent() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

// A question of the quit: it blocks the whole program while it is open, and answers `gone` when
// it goes without an answer (its window closed with the program's, or the quit ended).
QMessageBox* question(QuitRun* run, const QString& title, const QString& text, const QString& detail) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, questionParent());
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    run->question = box;
    return box;
}

void askAboutUnsaved(QuitRun* run, const AppQuit::UnsavedText& text, std::function<void(bool)> answer) {
    const auto once = onlyOnce(std::move(answer));
    if (unsavedQuestion()) {
        unsavedQuestion()(text.text, [run = QPointer<QuitRun>(run), once](bool quit) {
            if (run)
                once(quit);
        });
        return;
    }
    QMessageBox* box = question(run, QStringLiteral("Quit Tamrel Studio?"), text.text, text.detail);
    QPushButton* quit = box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QDialog::finished, box, [box, quit, once] { once(box->clickedButton() == quit); });
    QObject::connect(box, &QObject::destroyed, run, [once] { once(false); });
    // Taken meanwhile: nothing is left to ask about. Refused: the user still decides.
    afterSaves(box, -1, [box, once](bool) {
        if (!passwordsNotInKeyring().isEmpty())
            return;
        once(true);
        box->close();
    });
    box->show();
}

void askAboutFailure(QuitRun* run, const QString& error,
                     std::function<void(AppQuit::SaveFailureChoice)> answer) {
    using Choice = AppQuit::SaveFailureChoice;
    const auto once = onlyOnce(std::move(answer));
    if (failureQuestion()) {
        failureQuestion()(error, [run = QPointer<QuitRun>(run), once](Choice choice) {
            if (run)
                once(choice);
        });
        return;
    }
    QMessageBox* box =
        question(run, QStringLiteral("Something went wrong"), error,
                 QStringLiteral("Your latest changes aren't saved. If you quit now, they are lost."));
    QPushButton* retry = box->addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    QPushButton* quit = box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(retry);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QDialog::finished, box, [box, retry, quit, once] {
        once(box->clickedButton() == quit    ? Choice::quitAnyway
             : box->clickedButton() == retry ? Choice::tryAgain
                                             : Choice::cancel);
    });
    QObject::connect(box, &QObject::destroyed, run, [once] { once(Choice::cancel); });
    box->show();
}

// Saves now; on a failure asks, then tries again, goes on or stays, as answered.
// Saves now; why the workspace isn't on disk after it, if it isn't: the write failed, or the
// file found at launch is kept as it was and the changes since are in memory only.
std::optional<QString> saveFailure(Store& store) {
    const SaveResult saved = store.saveNow();
    return saved.error ? saved.error : store.unwrittenChanges();
}

void saveAsking(QuitRun* run, QPointer<Store> store, std::function<void(bool)> done) {
    const std::optional<QString> failure = saveFailure(*store);
    if (!failure) {
        done(true);
        return;
    }
    // Shown here, not again in the window's own alert.
    store->setLastError(std::nullopt);
    askAboutFailure(run, *failure, [run, store, done](AppQuit::SaveFailureChoice choice) {
        if (choice == AppQuit::SaveFailureChoice::tryAgain && store)
            saveAsking(run, store, done);
        else
            done(choice == AppQuit::SaveFailureChoice::quitAnyway);
    });
}

void finishQuit() {
    if (quitting)
        return;
    quitting = true;
    if (QuitRun* run = current()) {
        current() = nullptr;
        run->deleteLater();
    }
    // The undo history goes with the process: keyring items of owners only it could bring back
    // go too, within the quit's second.
    if (Store* store = Store::current())
        store->clearUndoHistory();
    afterSaves(qApp, AppQuit::fallbackDelayMs / 2, [](bool) { finishStep()(); });
}

// The keyring gets the quit's second to take what was typed (a read, then a write); the event
// loop runs meanwhile, so their answers arrive. Then the user is asked about what it didn't take,
// unless a termination asked for the quit.
void settle(QuitRun* run) {
    afterSaves(run, AppQuit::fallbackDelayMs, [run](bool) {
        const QList<AppQuit::UnsavedPassword> unsaved = passwordsNotInKeyring();
        if (unsaved.isEmpty() || run->trigger == AppQuit::Trigger::signal) {
            finishQuit();
            return;
        }
        askAboutUnsaved(run, AppQuit::unsavedText(unsaved), [run](bool quit) {
            if (quit)
                finishQuit();
            else
                abandon(run);
        });
    });
}
} // namespace

void AppQuit::setSaveFailureQuestion(SaveFailureQuestion replacement) {
    failureQuestion() = std::move(replacement);
}

void AppQuit::saveBeforeQuit(Store& store, QObject* context, std::function<void(bool)> done) {
    auto* run = new QuitRun(Trigger::user);
    QObject::connect(context, &QObject::destroyed, run, [run] { delete run; });
    saveAsking(run, &store, [run, done = std::move(done)](bool proceed) {
        run->deleteLater();
        done(proceed);
    });
}

bool AppQuit::saveOrSay(Store& store) {
    static QString told;
    const std::optional<QString> failure = saveFailure(store);
    if (!failure)
        return true;
    // No window can show it any more.
    store.setLastError(std::nullopt);
    if (*failure != told) {
        told = *failure;
        std::fprintf(stderr, "Tamrel Studio: %s\n", qPrintable(told));
        std::fflush(stderr);
    }
    return false;
}

bool AppQuit::isQuitting() {
    return quitting;
}

void AppQuit::now(Trigger trigger) {
    if (trigger == Trigger::signal && ++terminations > 1)
        forcedExit("a second termination signal came while quitting");
    if (quitting)
        return;
    if (current()) {
        if (trigger == Trigger::user)
            return;
        // A termination while the keyring or the user is still to answer: the question goes,
        // and the quit goes on without asking.
        delete current().data();
    }
    // Dialogs first, so nothing is left half-answered and the save below sees the final state.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    // Refusals told before are not asked about again, but a password a field still holds is
    // handed over again below.
    eachVault([](LoginVault& vault, LoginOwner) { vault.clearRefused(); });
    commitTypedPasswords();
    auto* run = new QuitRun(trigger);
    current() = run;
    Store* store = Store::current();
    if (!store) {
        settle(run);
        return;
    }
    if (trigger == Trigger::signal) {
        saveOrSay(*store);
        settle(run);
        return;
    }
    saveAsking(run, store, [run](bool proceed) {
        if (proceed)
            settle(run);
        else
            abandon(run);
    });
}

AppQuit::UnsavedText AppQuit::unsavedText(const QList<UnsavedPassword>& passwords) {
    QStringList sentences;
    bool anyRefused = false;
    for (const UnsavedPassword& password : passwords) {
        anyRefused = anyRefused || password.refused;
        const QString named = OwnerLogins::passwordOf(password.login, password.ownerName);
        sentences << (password.refused ? OwnerLogins::unsavedMessage(named) : named + QStringLiteral(" isn't saved yet."));
    }
    sentences.removeDuplicates();
    const bool one = sentences.size() == 1;
    QString detail;
    if (!anyRefused)
        detail = one ? QStringLiteral("The keyring hasn't taken it yet. ")
                     : QStringLiteral("The keyring hasn't taken them yet. ");
    detail += one ? QStringLiteral("If you quit now, it is lost.")
                  : QStringLiteral("If you quit now, they are lost.");
    return {sentences.join(QLatin1Char('\n')), detail};
}

void AppQuit::setUnsavedQuestion(UnsavedQuestion question) {
    unsavedQuestion() = std::move(question);
}

void AppQuit::setFinish(std::function<void()> finish) {
    finishStep() = finish ? std::move(finish) : defaultFinish;
    quitting = false;
    terminations = 0;
    delete current().data();
}

void AppQuit::forcedExit(const char* why) {
    if (Store* store = Store::current())
        saveOrSay(*store);
    std::fprintf(stderr, "Tamrel Studio: %s; the process was ended.\n", why);
    std::fflush(nullptr);
    std::_Exit(forcedExitStatus);
}
