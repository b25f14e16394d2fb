#include "ui/gui/FileActions.h"

#include "ui/gui/ShowInFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

QIcon FileActions::icon(const QString& filePath) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    const QIcon generic = QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme(QStringLiteral("text-x-generic")));
    return QIcon::fromTheme(type.iconName(), generic);
}

void FileActions::open(const QString& filePath) {
    if (!QFileInfo(filePath).isFile())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void FileActions::showInFolder(const QString& filePath) {
    ::showInFolder(filePath);
}
