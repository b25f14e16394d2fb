/*
 * Starts Qt, opens the Store, shows the main window and runs the event loop until the program
 * quits, saving on the way out. Store errors end up in showError, which shows and clears them.
 */
#include "Application.h"

#include "store/Store.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int Application::run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamrel Studio"));

    // The one workspace, owned for the life of the process.
    Store store(QApplication::arguments());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&store] { store.saveNow(); });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamrel Studio"));
    window.resize(1280, 800);
    window.setMinimumSize(1180, 640);
    window.show();

    auto showError = [&] {
        if (!store.lastError())
            return;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Something went wrong"), *store.lastError(),
                        QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        // Cleared before exec, whose nested event loop may bring a new error that a later clear
        // would wipe.
        store.setLastError(std::nullopt);
        box.exec();
    };
    QObject::connect(&store, &Store::lastErrorChanged, &window, showError, Qt::QueuedConnection);
    // Catches an error set while the Store was constructed, before the signal was connected.
    QMetaObject::invokeMethod(&window, showError, Qt::QueuedConnection);
    return app.exec();
}
