#include "ui/gui/ShowInFolder.h"

#include "store/core/Store.h"
#include "ui/core/Opener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {
const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");
// Long enough for a file manager to be started for the call, short enough not to leave the user
// waiting for nothing.
constexpr int answerTimeoutMs = 5000;

void openFolder(Store& store, const QString& filePath) {
    Opener::open(store, QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}
} // namespace

QStringList ShowInFolder::itemUris(const QString& filePath) {
    return {QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded)};
}

void ShowInFolder::show(Store& store, const QString& filePath, const QDBusConnection& bus) {
    show(store, QStringList{filePath}, bus);
}

void ShowInFolder::show(Store& store, const QStringList& filePaths, const QDBusConnection& bus) {
    if (filePaths.isEmpty())
        return;
    const QString filePath = filePaths.constFirst();
    if (!bus.isConnected()) {
        openFolder(store, filePath);
        return;
    }
    QStringList uris;
    for (const QString& file : filePaths)
        uris << itemUris(file);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asynchronous: a slow or hung file manager never freezes the window.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, filePath, live = QPointer<Store>(&store)] {
                         if (watcher->isError() && live)
                             openFolder(*live, filePath);
                         watcher->deleteLater();
                     });
}

void showInFolder(Store& store, const QString& filePath) {
    ShowInFolder::show(store, filePath, QDBusConnection::sessionBus());
}

void showInFolder(Store& store, const QStringList& filePaths) {
    ShowInFolder::show(store, filePaths, QDBusConnection::sessionBus());
}
