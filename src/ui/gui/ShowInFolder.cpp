/*
 * Asks the desktop's file manager over D-Bus to select files in their folder, and opens the folder
 * through Opener where that fails. The free functions at the end choose the session bus and the
 * sentence a refusal gives; they all end in the list form of ShowInFolder::show. That one checks
 * the folder, then the bus, sends the call and returns; an error comes back later through the
 * event loop, and the folder is opened then.
 */
#include "ui/gui/ShowInFolder.h"

#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/core/Opener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace {
const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");
// Long enough for a file manager to be started for the call, short enough not to leave the user
// waiting for nothing.
constexpr int answerTimeoutMs = 5000;

// Works on the path alone: the file need not exist, and a relative path is taken from the current
// directory.
QUrl folderOf(const QString& filePath) {
    return QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
}

// The sentences told of saves that worked, one per folder and file name saved to.
QSet<QString>& savedNotices() {
    static QSet<QString> sentences;
    return sentences;
}

// Whether the file's folder is there; when it has gone (moved, deleted, on a drive taken away) no
// program is asked, and `gone` says so.
bool folderThere(Store& store, const QString& filePath, const QString& gone) {
    // The inner QFileInfo only cuts off the file name; the outer one asks the disk. A file deleted
    // from a folder that is still there passes.
    if (QFileInfo(QFileInfo(filePath).absolutePath()).isDir())
        return true;
    store.setLastError(gone);
    return false;
}

void openFolder(Store& store, const QString& filePath, const QString& refused) {
    const QUrl folder = folderOf(filePath);
    Opener::open(store, folder, refused.isEmpty() ? Opener::refusal(folder) : refused);
}
} // namespace

QStringList ShowInFolder::itemUris(const QString& filePath) {
    return {QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded)};
}

void ShowInFolder::show(Store& store, const QString& filePath, const QDBusConnection& bus,
                        const QString& refused) {
    show(store, QStringList{filePath}, bus, refused);
}

QString ShowInFolder::savedButNotShown(const QStringList& filePaths) {
    const QString saved =
        filePaths.size() == 1
            ? QFileInfo(filePaths.constFirst()).fileName() + QStringLiteral(" was saved. ")
            : Fmt::count(filePaths.size(), QStringLiteral("file")) + QStringLiteral(" were saved. ");
    // The first file's folder stands for them all. value(0) gives an empty string on an empty
    // list, where constFirst() must not be called.
    const QString sentence = saved + Opener::refusal(folderOf(filePaths.value(0)));
    // Remembered as soon as it is made, whether or not the refusal is ever told; isSavedNotice()
    // matches the whole sentence exactly.
    savedNotices().insert(sentence);
    return sentence;
}

bool ShowInFolder::isSavedNotice(const QString& sentence) {
    return savedNotices().contains(sentence);
}

void ShowInFolder::show(Store& store, const QStringList& filePaths, const QDBusConnection& bus,
                        const QString& refused) {
    if (filePaths.isEmpty())
        return;
    // Only the first file is used for the folder check and the fallback, so the files must share
    // one folder.
    const QString filePath = filePaths.constFirst();
    if (!folderThere(store, filePath,
                     QStringLiteral("The folder ") +
                         QDir::toNativeSeparators(QFileInfo(filePath).absolutePath()) +
                         QStringLiteral(" isn't there any more.")))
        return;
    if (!bus.isConnected()) {
        openFolder(store, filePath, refused);
        return;
    }
    QStringList uris;
    for (const QString& file : filePaths)
        uris << itemUris(file);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, so the second argument must be there for
    // the signature to match.
    call << uris << QString();
    // Asynchronous: a slow or hung file manager never freezes the window.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs), QCoreApplication::instance());
    // The watcher belongs to the application, so the answer is still handled after the window that
    // asked has closed. The store may go first: `live` is then null and nothing is opened. A
    // timeout counts as an error too.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, filePath, refused, live = QPointer<Store>(&store)] {
                         if (watcher->isError() && live)
                             openFolder(*live, filePath, refused);
                         // Deleted later, not at once, as this runs inside the watcher's own
                         // signal; done on success as well.
                         watcher->deleteLater();
                     });
}

void showInFolder(Store& store, const QString& filePath) {
    ShowInFolder::show(store, filePath, QDBusConnection::sessionBus());
}

void showInFolder(Store& store, const QStringList& filePaths) {
    ShowInFolder::show(store, filePaths, QDBusConnection::sessionBus());
}

void showInFolder(Store& store, const QString& filePath, const QString& name) {
    // show() checks the folder again, but its sentence gives the path; checking here first lets
    // the sentence use `name`.
    if (!folderThere(store, filePath,
                     QStringLiteral("The folder of ") + name + QStringLiteral(" isn't there any more.")))
        return;
    ShowInFolder::show(store, filePath, QDBusConnection::sessionBus(),
                       Opener::refusal(folderOf(filePath), QStringLiteral("the folder of ") + name));
}

void showSavedInFolder(Store& store, const QString& filePath) {
    showSavedInFolder(store, QStringList{filePath});
}

void showSavedInFolder(Store& store, const QStringList& filePaths) {
    // Checked before the call, as savedButNotShown() would otherwise make and keep a sentence
    // about no files.
    if (!filePaths.isEmpty())
        ShowInFolder::show(store, filePaths, QDBusConnection::sessionBus(),
                           ShowInFolder::savedButNotShown(filePaths));
}
