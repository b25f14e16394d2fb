/*
 * Keeps one folder path per kind in QSettings and picks a dialog's starting folder from it. Paths
 * are stored absolute and tested again when read, since a folder may have gone in the meantime.
 */
#include "ui/core/DialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString dialogFolderKey(const char* kind) {
    return QStringLiteral("dialogFolders/") + QLatin1String(kind);
}

// A relative path is turned down because it would resolve against the working directory.
bool isFolder(const QString& path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}
} // namespace

QString DialogFolders::choose(const QString& remembered, const QString& documents, const QString& home) {
    if (isFolder(remembered))
        return remembered;
    if (isFolder(documents))
        return documents;
    // The last resort is returned untested.
    return home;
}

QString DialogFolders::start(const char* kind) {
    const QSettings settings;
    return choose(settings.value(dialogFolderKey(kind)).toString(),
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
}

void DialogFolders::rememberFolder(const char* kind, const QString& folder) {
    // An empty folder, as a cancelled dialog returns, leaves the remembered one in place.
    if (folder.isEmpty())
        return;
    QSettings settings;
    settings.setValue(dialogFolderKey(kind), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

void DialogFolders::rememberParentOf(const char* kind, const QString& path) {
    if (!path.isEmpty())
        rememberFolder(kind, QFileInfo(path).absolutePath());
}
