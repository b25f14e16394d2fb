#include "app/gui/AppQuit.h"

#include "store/core/Store.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
bool quitting = false;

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

void AppQuit::now() {
    if (quitting)
        return;
    // Dialogs first, so nothing is left half-answered and the save below sees the final state.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    if (Store* store = Store::current())
        if (!saveBeforeQuit(*store, QApplication::activeWindow()))
            return;
    quitting = true;
    QTimer::singleShot(fallbackDelayMs, qApp, [] { forcedExit(); });
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void AppQuit::forcedExit() {
    if (Store* store = Store::current())
        store->saveNow();
    std::fputs("Tamrel Studio: quitting did not finish within a second; the process was ended.\n", stderr);
    std::fflush(nullptr);
    std::_Exit(forcedExitStatus);
}
