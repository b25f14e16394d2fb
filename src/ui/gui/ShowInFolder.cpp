#include "ui/gui/ShowInFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");
// Long enough for a file manager to be started for the call, short enough not to leave the user
// waiting for nothing.
constexpr int answerTimeoutMs = 5000;

void openFolder(const QString& filePath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}
} // namespace

QStringList ShowInFolder::itemUris(const QString& filePath) {
    return {QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded)};
}

void ShowInFolder::show(const QString& filePath, const QDBusConnection& bus) {
    show(QStringList{filePath}, bus);
}

void ShowInFolder::show(const QStringList& filePaths, const QDBusConnection& bus) {
    if (filePaths.isEmpty())
        return;
    const QString filePath = filePaths.constFirst();
    if (!bus.isConnected()) {
        openFolder(filePath);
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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, filePath] {
        if (watcher->isError())
            openFolder(filePath);
        watcher->deleteLater();
    });
}

void showInFolder(const QString& filePath) {
    ShowInFolder::show(filePath, QDBusConnection::sessionBus());
}

void showInFolder(const QStringList& filePaths) {
    ShowInFolder::show(filePaths, QDBusConnection::sessionBus());
}
