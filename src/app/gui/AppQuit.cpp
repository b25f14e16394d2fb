#include "app/gui/AppQuit.h"

#include "security/core/LoginVault.h"
#include "security/core/OwnerLogins.h"
#include "security/gui/CredentialEditor.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
bool quitting = false;
// Between the save and the end: the keyring or the user is still to answer.
bool settling = false;

AppQuit::UnsavedQuestion& unsavedQuestion() {
    static AppQuit::UnsavedQuestion current;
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

// The typed passwords the keyring refused since the quit began (earlier ones were told where they
// happened).
QList<LoginVault::Unsaved>& refusedWhileQuitting() {
    static QList<LoginVault::Unsaved> refused;
    return refused;
}

// The typed passwords not in the keyring: refused since the quit began, and still out.
QList<std::pair<QString, QString>> unsavedLogins() {
    for (LoginVault* vault : {&LoginVault::clients(), &LoginVault::projects()})
        refusedWhileQuitting() += vault->takeRefused();
    QList<LoginVault::Unsaved> saves = refusedWhileQuitting();
    for (LoginVault* vault : {&LoginVault::clients(), &LoginVault::projects()})
        saves += vault->unsaved();
    QList<std::pair<QString, QString>> logins;
    for (const LoginVault::Unsaved& save : std::as_const(saves))
        logins.append({save.login, save.ownerName});
    return logins;
}

// `answer` wrapped so that only the first of the calls made to it goes through.
std::function<void(bool)> onlyOnce(std::function<void(bool)> answer) {
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
    return [pending](bool value) {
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

// Every password typed and not yet handed to the keyring, handed now: its save changes the
// workspace the quit's save writes.
void commitTypedPasswords() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (CredentialEditor* editor : window->findChildren<CredentialEditor*>())
            editor->commitPassword();
}

void askAboutUnsaved(const QString& text, std::function<void(bool)> answer) {
    if (unsavedQuestion()) {
        unsavedQuestion()(text, std::move(answer));
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quit Tamrel Studio?"), text,
                                QMessageBox::NoButton, QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("The keyring hasn't taken it yet. If you quit now, it is lost."));
    QPushButton* quit = box->addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const auto once = onlyOnce(std::move(answer));
    QObject::connect(box, &QDialog::finished, box, [box, quit, once] { once(box->clickedButton() == quit); });
    // Taken meanwhile: nothing is left to ask about. Refused: the user still decides.
    afterSaves(box, -1, [box, once](bool) {
        if (!unsavedLogins().isEmpty())
            return;
        once(true);
        box->close();
    });
    box->open();
}

void finishQuit() {
    if (quitting)
        return;
    quitting = true;
    // The undo history goes with the process: keyring items of owners only it could bring back
    // go too, within the quit's second.
    if (Store* store = Store::current())
        store->clearUndoHistory();
    afterSaves(qApp, AppQuit::fallbackDelayMs / 2, [](bool) { finishStep()(); });
}

AppQuit::SaveFailureQuestion& question() {
    static AppQuit::SaveFailureQuestion current;
    return current;
}

AppQuit::SaveFailureChoice askAboutFailure(const QString& error, QWidget* parent) {
    if (question())
        return question()(error);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Something went wrong"), error, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Your latest changes aren't saved. If you quit now, they are lost."));
    QPushButton* retry = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == quit)
        return AppQuit::SaveFailureChoice::quitAnyway;
    if (box.clickedButton() == retry)
        return AppQuit::SaveFailureChoice::tryAgain;
    return AppQuit::SaveFailureChoice::cancel;
}
} // namespace

void AppQuit::setSaveFailureQuestion(SaveFailureQuestion replacement) {
    question() = std::move(replacement);
}

bool AppQuit::saveBeforeQuit(Store& store, QWidget* parent) {
    for (;;) {
        const std::optional<QString> failure = store.saveNow().error;
        if (!failure)
            return true;
        // Shown here, not again in the window's own alert.
        store.setLastError(std::nullopt);
        switch (askAboutFailure(*failure, parent)) {
        case SaveFailureChoice::tryAgain:
            continue;
        case SaveFailureChoice::quitAnyway:
            return true;
        case SaveFailureChoice::cancel:
            return false;
        }
    }
}

bool AppQuit::isQuitting() {
    return quitting;
}

void AppQuit::now(Trigger trigger) {
    if (quitting)
        return;
    if (settling) {
        // A termination while the keyring or the user is still to answer doesn't wait for them.
        if (trigger == Trigger::signal)
            finishQuit();
        return;
    }
    // Dialogs first, so nothing is left half-answered and the save below sees the final state.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    for (LoginVault* vault : {&LoginVault::clients(), &LoginVault::projects()})
        vault->takeRefused();
    refusedWhileQuitting().clear();
    commitTypedPasswords();
    if (Store* store = Store::current())
        if (!saveBeforeQuit(*store, QApplication::activeWindow()))
            return;
    settling = true;
    // The keyring gets the quit's second to take what was typed (a read, then a write); the
    // event loop runs meanwhile, so their answers arrive.
    auto* waiting = new QObject(qApp);
    afterSaves(waiting, fallbackDelayMs, [waiting, trigger](bool) {
        const QList<std::pair<QString, QString>> unsaved = unsavedLogins();
        const auto go = [waiting](bool quit) {
            waiting->deleteLater();
            settling = false;
            if (quit)
                finishQuit();
        };
        if (unsaved.isEmpty() || trigger == Trigger::signal) {
            go(true);
            return;
        }
        askAboutUnsaved(unsavedText(unsaved), go);
    });
}

QString AppQuit::unsavedText(const QList<std::pair<QString, QString>>& logins) {
    QStringList sentences;
    for (const auto& [login, owner] : logins)
        sentences << OwnerLogins::passwordOf(login, owner) + QStringLiteral(" isn't saved yet.");
    sentences.removeDuplicates();
    return sentences.join(QLatin1Char('\n'));
}

void AppQuit::setUnsavedQuestion(UnsavedQuestion question) {
    unsavedQuestion() = std::move(question);
}

void AppQuit::setFinish(std::function<void()> finish) {
    finishStep() = finish ? std::move(finish) : defaultFinish;
    quitting = false;
    settling = false;
}

void AppQuit::forcedExit() {
    if (Store* store = Store::current())
        store->saveNow();
    std::fputs("Tamrel Studio: quitting did not finish within a second; the process was ended.\n", stderr);
    std::fflush(nullptr);
    std::_Exit(forcedExitStatus);
}
