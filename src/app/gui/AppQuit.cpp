#include "app/gui/AppQuit.h"

#include "dashboard/core/SearchService.h"
#include "model/core/Fmt.h"
#include "security/core/Keyring.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "security/gui/CredentialEditor.h"
#include "store/core/Store.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// The termination signals' own: a signal handler can reach nothing else. The handler writes a
// byte that the quit's notifier reads in the event loop.
int terminationPipe[2] = {-1, -1};
std::atomic<int> terminationsCaught{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The message handler's: it runs on any thread, so it can't ask the quit for it.
QtMessageHandler messagesPassedOn = nullptr;
// What a second termination says after its own line: the passwords the first quit waits for,
// written by the window's thread before the handler can need it. Never freed: the handler may
// still be reading one when the next replaces it.
std::atomic<const QByteArray*> secondTerminationLines{nullptr};
static_assert(std::atomic<const QByteArray*>::is_always_lock_free);

void onTerminationSignal(int) {
    if (terminationsCaught.fetch_add(1) > 0) {
        // A second one: whatever the first quit is still doing (a long save holds the window's
        // thread), the user wants the program gone now.
        static constexpr char line[] =
            "Tamrel Studio: a second termination signal came while quitting; the process was ended.\n";
        [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, line, sizeof line - 1);
        if (const QByteArray* lines = secondTerminationLines.load()) {
            [[maybe_unused]] const ssize_t named =
                ::write(STDERR_FILENO, lines->constData(), size_t(lines->size()));
        }
        ::_exit(AppQuit::forcedExitStatus);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}

template <class Each> void eachVault(const AppQuit::Steps& steps, Each each) {
    each(*steps.clientVault, LoginOwner::client);
    each(*steps.projectVault, LoginOwner::project);
}

// The typed passwords the keyring doesn't hold, of owners the user still has once the quit
// ended (the undo history goes with it): refused, then still out.
QList<AppQuit::UnsavedPassword> passwordsNotInKeyring(const AppQuit::Steps& steps) {
    const Store* store = Store::current();
    QList<AppQuit::UnsavedPassword> passwords;
    eachVault(steps, [&](const LoginVault& vault, LoginOwner kind) {
        const auto add = [&](const QList<LoginVault::Unsaved>& saves, bool refused) {
            for (const LoginVault::Unsaved& save : saves)
                if (!store || LoginVaultPurge::kept(store->db(), kind, save.owner))
                    passwords.append({save.login, save.ownerName, refused, save.cause, save.removal});
        };
        add(vault.refused(), true);
        add(vault.unsaved(), false);
    });
    return passwords;
}

// Keyring items of owners no record keeps that the vaults couldn't remove.
QList<AppQuit::LeftBehind> itemsLeftBehind(const AppQuit::Steps& steps) {
    QList<AppQuit::LeftBehind> items;
    eachVault(steps, [&](const LoginVault& vault, LoginOwner kind) {
        for (const LoginVault::Unsaved& item : vault.leftBehind())
            items.append({item.ownerName, kind == LoginOwner::project, vault.label(item.ownerName),
                          LoginVault::idText(item.owner)});
    });
    return items;
}

bool nothingToTell(const AppQuit::Steps& steps) {
    return passwordsNotInKeyring(steps).isEmpty() && itemsLeftBehind(steps).isEmpty();
}

// Those of `items` not among `told`.
QList<AppQuit::LeftBehind> untold(const QList<AppQuit::LeftBehind>& items,
                                  const QList<AppQuit::LeftBehind>& told) {
    QList<AppQuit::LeftBehind> left;
    for (const AppQuit::LeftBehind& item : items)
        if (std::none_of(told.begin(), told.end(), [&](const AppQuit::LeftBehind& each) {
                return each.account == item.account && each.project == item.project;
            }))
            left.append(item);
    return left;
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
void afterSaves(const AppQuit::Steps& steps, QObject* context, int ms,
                std::function<void(bool settled)> done) {
    const auto once = onlyOnce(std::move(done));
    if (ms >= 0)
        QTimer::singleShot(ms, context, [once] { once(false); });
    LoginVault* projects = steps.projectVault;
    steps.clientVault->whenSaved(
        context, [context, once, projects] { projects->whenSaved(context, [once] { once(true); }); });
}

// Every password typed and not yet in the keyring, handed to it now, and every refused one
// again (the vault holds their texts); names the keyring refused as labels go again too. Their
// saves change the workspace the quit's save writes.
void commitTypedPasswords(const AppQuit::Steps& steps) {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (CredentialEditor* editor : window->findChildren<CredentialEditor*>())
            editor->commitPassword();
    Store* store = Store::current();
    eachVault(steps, [store](LoginVault& vault, LoginOwner kind) {
        if (store)
            OwnerLogins::saveRefusedAgain(*store, vault, kind);
        vault.relabelRefused();
    });
}

// The window a question of the quit stands over: the main window, which lives as long as the
// program, never whichever window happens to be active.
QWidget* questionParent() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

// A question of the quit, held in `held`: it blocks the whole program while it is open, and
// answers as gone when it goes without an answer (its window closed with the program's, or the
// quit ended).
QMessageBox* question(QPointer<QWidget>& held, const QString& title, const QString& text,
                      const QString& detail) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, questionParent());
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(detail);
    Ui::wholeTexts(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    held = box;
    return box;
}

// Saves now; why the workspace isn't on disk after it, if it isn't: the write failed, or the
// file found at launch is kept as it was and the changes since are in memory only.
std::optional<QString> saveFailure(Store& store) {
    const SaveResult saved = store.saveNow();
    return saved.error ? saved.error : store.unwrittenChanges();
}

// One sentence per item, named as the keyring app shows it; items that share a label (two deleted
// clients of one name) are told apart by their accounts.
QStringList leftBehindSentences(const QList<AppQuit::LeftBehind>& items) {
    QStringList sentences;
    for (const AppQuit::LeftBehind& item : items) {
        const QString owner = !item.ownerName.isEmpty() ? item.ownerName
                              : item.project            ? QStringLiteral("a deleted project")
                                                        : QStringLiteral("a deleted client");
        const bool shared = std::count_if(items.begin(), items.end(), [&](const AppQuit::LeftBehind& other) {
                                return other.label == item.label;
                            }) > 1;
        sentences << QStringLiteral("The keyring still holds the passwords of ") + Fmt::named(owner) +
                         QStringLiteral(", which no longer exists, as “") + Fmt::named(item.label) +
                         QStringLiteral("”") +
                         (shared ? QStringLiteral(" with the account ") + item.account : QString()) +
                         QLatin1Char('.');
    }
    sentences.removeDuplicates();
    return sentences;
}
} // namespace

// One quit between its start and its end: the save, the keyring's second and the question. It
// owns what it asks, so a question can't outlive its quit, nor a quit its question.
class AppQuit::Run : public QObject {
public:
    Run(Trigger trigger, QObject* parent) : QObject(parent), trigger(trigger) {}
    // The question goes with the quit, answering nothing.
    ~Run() override {
        if (question) {
            question->disconnect(this);
            delete question;
        }
    }
    const Trigger trigger;
    QPointer<QWidget> question;
};

AppQuit::AppQuit() : AppQuit(Steps()) {}

AppQuit::AppQuit(Steps steps) : QObject(qApp), m_steps(std::move(steps)) {
    if (!m_steps.clientVault)
        m_steps.clientVault = &LoginVault::clients();
    if (!m_steps.projectVault)
        m_steps.projectVault = &LoginVault::projects();
    Q_ASSERT(qApp->findChildren<AppQuit*>(Qt::FindDirectChildrenOnly).size() == 1);
    if (terminationPipe[1] >= 0) {
        auto* notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(terminationPipe[1], &byte, 1);
            now(Trigger::signal);
        });
    }
    messagesPassedOn = qInstallMessageHandler(onMessage);
}

AppQuit::~AppQuit() {
    qInstallMessageHandler(messagesPassedOn);
    messagesPassedOn = nullptr;
    delete m_run.data();
}

AppQuit* AppQuit::current() {
    return qApp ? qApp->findChild<AppQuit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AppQuit::catchTerminations() {
    if (terminationPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN && number != SIGTERM)
            continue;
        sigaction(number, &action, nullptr);
    }
}

// Losing the display (the X server or compositor gone) is reported by Qt, which then ends the
// process at once (exit() or _exit(), from within the event loop): the workspace is saved as it
// is told, while the store is whole and nothing has been torn down. Nothing can be asked, and the
// keyring can't be waited for.
void AppQuit::onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    bool displayLost = false;
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("The X11 connection broke")) ||
                                 message.startsWith(QLatin1String("The Wayland connection")))) {
        AppQuit* quit = current();
        Store* store = Store::current();
        if (quit && store && !quit->m_savingOnDisplayLoss) {
            quit->m_savingOnDisplayLoss = true;
            // Nothing on screen may react: the display is gone.
            const QSignalBlocker quiet(store);
            quit->saveOrSay(*store);
            quit->m_savingOnDisplayLoss = false;
            displayLost = true;
        }
    }
    if (messagesPassedOn)
        messagesPassedOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    // Said first, as it may be the last line: Qt's exit(1) follows once this returns.
    if (displayLost)
        stopWorkers(1);
}

void AppQuit::say(const QString& line) {
    if (m_steps.say) {
        m_steps.say(line);
        return;
    }
    std::fprintf(stderr, "Tamrel Studio: %s\n", qPrintable(line));
    std::fflush(stderr);
}

// Ends the quit without quitting: the next Quit starts afresh.
void AppQuit::abandon(Run* run) {
    if (m_run == run)
        m_run = nullptr;
    run->deleteLater();
}

void AppQuit::askAboutUnsaved(Run* run, const UnsavedText& text, std::function<void(bool)> answer) {
    const auto once = onlyOnce(std::move(answer));
    if (m_steps.unsavedQuestion) {
        m_steps.unsavedQuestion(text.text, [run = QPointer<Run>(run), once](bool quit) {
            if (run)
                once(quit);
        });
        return;
    }
    QMessageBox* box = question(run->question, QStringLiteral("Quit Tamrel Studio?"), text.text, text.detail);
    QPushButton* quit = box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QDialog::finished, box, [box, quit, once] { once(box->clickedButton() == quit); });
    QObject::connect(box, &QObject::destroyed, run, [once] { once(false); });
    // Taken meanwhile: nothing is left to ask about. Refused: the user still decides.
    afterSaves(m_steps, box, -1, [this, box, once](bool) {
        if (!nothingToTell(m_steps))
            return;
        once(true);
        box->close();
    });
    box->show();
}

void AppQuit::askAboutFailure(Run* run, const QString& error, std::function<void(SaveFailureChoice)> answer) {
    using Choice = SaveFailureChoice;
    const auto once = onlyOnce(std::move(answer));
    if (m_steps.saveFailureQuestion) {
        m_steps.saveFailureQuestion(error, [run = QPointer<Run>(run), once](Choice choice) {
            if (run)
                once(choice);
        });
        return;
    }
    QMessageBox* box =
        question(run->question, QStringLiteral("Something went wrong"), error,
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
void AppQuit::saveAsking(Run* run, QPointer<Store> store, std::function<void(bool)> done) {
    const std::optional<QString> failure = saveFailure(*store);
    if (!failure) {
        done(true);
        return;
    }
    // Shown here, not again in the window's own alert.
    store->setLastError(std::nullopt);
    askAboutFailure(run, *failure, [this, run, store, done](SaveFailureChoice choice) {
        if (choice == SaveFailureChoice::tryAgain && store)
            saveAsking(run, store, done);
        else
            done(choice == SaveFailureChoice::quitAnyway);
    });
}

void AppQuit::finishQuit(Run* run, int status) {
    if (m_quitting)
        return;
    m_quitting = true;
    // The undo history goes with the process: keyring items of owners only it could bring back
    // go too, within the quit's second. What the keyring keeps of them is told as the rest was.
    const QList<LeftBehind> told = itemsLeftBehind(m_steps);
    if (Store* store = Store::current()) {
        // What an earlier run left behind goes now too, when the keyring lets it.
        LoginVaultPurge::takeUpLeftBehind(store->folder());
        store->clearUndoHistory();
    }
    afterSaves(m_steps, run, fallbackDelayMs / 2, [this, run, status, told](bool) {
        const QList<LeftBehind> left = untold(itemsLeftBehind(m_steps), told);
        if (left.isEmpty()) {
            endQuit(status);
            return;
        }
        if (run->trigger == Trigger::signal) {
            for (const QString& line : terminationLines({}, left))
                say(line);
            endQuit(forcedExitStatus);
            return;
        }
        m_askingAtEnd = true;
        askAboutUnsaved(run, unsavedText({}, left), [this, run, status](bool quit) {
            m_askingAtEnd = false;
            if (quit) {
                endQuit(status);
                return;
            }
            // Stays: the vault removes them at its next chance.
            m_quitting = false;
            abandon(run);
        });
    });
}

void AppQuit::endQuit(int status) {
    if (Run* run = m_run) {
        m_run = nullptr;
        run->deleteLater();
    }
    // Nothing more is waited for: no call raises another prompt. What is still left behind is
    // taken up by the next run's quit.
    Keyring::system().stopPrompting();
    if (Store* store = Store::current())
        LoginVaultPurge::noteLeftBehind(store->folder());
    if (m_steps.finish) {
        m_steps.finish(status);
        return;
    }
    // The search index isn't needed any more: it stops while the windows close and the last save
    // runs, and the process's end waits for it (stopWorkers).
    SearchService::stopAll();
    QTimer::singleShot(fallbackDelayMs, this, [this] { forcedExit(); });
    QApplication::closeAllWindows();
    QCoreApplication::exit(status);
}

// The keyring gets the quit's second to take what was typed (a read, then a write); the event
// loop runs meanwhile, so their answers arrive. Then the user is asked about what it didn't take;
// a termination says it on standard error instead and ends as a failure.
void AppQuit::settle(Run* run) {
    afterSaves(m_steps, run, m_steps.keyringWaitMs, [this, run](bool) {
        const QList<UnsavedPassword> unsaved = passwordsNotInKeyring(m_steps);
        const QList<LeftBehind> leftBehind = itemsLeftBehind(m_steps);
        if (run->trigger == Trigger::signal) {
            const QStringList lines = terminationLines(unsaved, leftBehind);
            for (const QString& line : lines)
                say(line);
            finishQuit(run, lines.isEmpty() ? 0 : forcedExitStatus);
            return;
        }
        if (unsaved.isEmpty() && leftBehind.isEmpty()) {
            finishQuit(run, 0);
            return;
        }
        askAboutUnsaved(run, unsavedText(unsaved, leftBehind), [this, run](bool quit) {
            if (quit)
                finishQuit(run, 0);
            else
                abandon(run);
        });
    });
}

bool AppQuit::saveOrSay(Store& store) {
    const std::optional<QString> failure = saveFailure(store);
    if (!failure)
        return true;
    // No window can show it any more.
    store.setLastError(std::nullopt);
    if (*failure != m_told) {
        m_told = *failure;
        say(m_told);
    }
    return false;
}

void AppQuit::now(Trigger trigger) {
    if (m_quitting) {
        // A termination while the end's question is open: it goes without an answer, and what
        // it asked is said on standard error.
        if (trigger == Trigger::signal && m_askingAtEnd) {
            m_askingAtEnd = false;
            for (const QString& line : terminationLines({}, itemsLeftBehind(m_steps)))
                say(line);
            endQuit(forcedExitStatus);
        }
        return;
    }
    if (m_run) {
        if (trigger == Trigger::user)
            return;
        // A termination while the keyring or the user is still to answer: the question goes,
        // and the quit goes on without asking.
        delete m_run.data();
    }
    // Dialogs first, so nothing is left half-answered and the save below sees the final state.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    // Refused passwords go to the keyring again; those it refuses again are asked about.
    commitTypedPasswords(m_steps);
    auto* run = new Run(trigger, this);
    m_run = run;
    // A second termination can't ask the vaults: it says what this one is waiting for now.
    QByteArray named;
    for (const QString& line : terminationLines(passwordsNotInKeyring(m_steps), {}))
        named += "Tamrel Studio: " + line.toUtf8() + '\n';
    secondTerminationLines.store(new QByteArray(named));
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
    saveAsking(run, store, [this, run](bool proceed) {
        if (proceed)
            settle(run);
        else
            abandon(run);
    });
}

AppQuit::UnsavedText AppQuit::unsavedText(const QList<UnsavedPassword>& passwords,
                                          const QList<LeftBehind>& leftBehind) {
    QStringList sentences;
    QStringList removals;
    bool anyRefused = false;
    for (const UnsavedPassword& password : passwords) {
        const QString named = OwnerLogins::passwordOf(password.login, password.ownerName);
        // A password cleared stays in the keyring until its clearing lands: quitting loses nothing.
        if (password.removal) {
            removals << (password.refused ? OwnerLogins::unremovedMessage(named)
                                          : OwnerLogins::pendingMessage(named, true));
            continue;
        }
        anyRefused = anyRefused || password.refused;
        sentences << (password.refused ? OwnerLogins::unsavedMessage(named, password.cause)
                                       : OwnerLogins::pendingMessage(named, false));
    }
    sentences.removeDuplicates();
    removals.removeDuplicates();
    QString detail;
    if (!sentences.isEmpty()) {
        const bool one = sentences.size() == 1;
        if (!anyRefused)
            detail = one ? QStringLiteral("The keyring hasn't taken it yet. ")
                         : QStringLiteral("The keyring hasn't taken them yet. ");
        detail += one ? QStringLiteral("If you quit now, it is lost.")
                      : QStringLiteral("If you quit now, they are lost.");
    }
    if (!removals.isEmpty()) {
        if (!detail.isEmpty())
            detail += QLatin1Char(' ');
        detail += removals.size() == 1
                      ? QStringLiteral("If you quit now, the keyring keeps the password you cleared.")
                      : QStringLiteral("If you quit now, the keyring keeps the passwords you cleared.");
    }
    sentences += removals;
    const QStringList left = leftBehindSentences(leftBehind);
    if (!left.isEmpty()) {
        if (!detail.isEmpty())
            detail += QLatin1Char(' ');
        detail += QStringLiteral("Your keyring app (Passwords and Keys, KDE Wallet) can remove what this "
                                 "program couldn't.");
    }
    return {(sentences + left).join(QLatin1Char('\n')), detail};
}

QStringList AppQuit::terminationLines(const QList<UnsavedPassword>& passwords,
                                      const QList<LeftBehind>& leftBehind) {
    QStringList lines;
    for (const UnsavedPassword& password : passwords) {
        const QString named = OwnerLogins::passwordOf(password.login, password.ownerName);
        if (password.removal)
            lines << (password.refused
                          ? OwnerLogins::unremovedMessage(named)
                          : named +
                                QStringLiteral(" isn't removed: the keyring still held it when the program "
                                               "was ended."));
        else
            lines << (password.refused
                          ? OwnerLogins::unsavedMessage(named, password.cause)
                          : named +
                                QStringLiteral(
                                    " isn't saved: the keyring hadn't taken it when the program was ended."));
    }
    lines << leftBehindSentences(leftBehind);
    lines.removeDuplicates();
    return lines;
}

void AppQuit::stopWorkers(int status) {
    if (SearchService::stopAll(SearchService::stopWithinMs))
        return;
    std::fflush(nullptr);
    std::_Exit(status);
}

void AppQuit::forcedExit(const char* why) {
    if (Store* store = Store::current())
        saveOrSay(*store);
    say(QStringLiteral("%1; the process was ended.").arg(QLatin1String(why)));
    std::fflush(nullptr);
    std::_Exit(forcedExitStatus);
}
