#include "ui/gui/FileActions.h"

#include "ui/core/Opener.h"
#include "ui/gui/ShowInFolder.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

QIcon FileActions::icon(const QString& filePath) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    const QIcon generic = QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme(QStringLiteral("text-x-generic")));
    return QIcon::fromTheme(type.iconName(), generic);
}

void FileActions::open(Store& store, const QString& filePath, const QString& name) {
    if (!QFileInfo(filePath).isFile())
        return;
    const QUrl url = QUrl::fromLocalFile(filePath);
    Opener::open(store, url, Opener::refusal(url, name));
}

void FileActions::showInFolder(Store& store, const QString& filePath, const QString& name) {
    ::showInFolder(store, filePath, name);
}
