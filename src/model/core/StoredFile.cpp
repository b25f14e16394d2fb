#include "model/core/StoredFile.h"

#include <QDir>

QString StoredFile::ownerFolderName(const QUuid& owner) {
    return owner.toString(QUuid::WithoutBraces).toUpper();
}

bool StoredFile::isSafeComponent(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<QString> StoredFile::path(const QString& filesFolder, const QUuid& owner, const QString& storedName) {
    if (!isSafeComponent(storedName))
        return std::nullopt;
    return QDir::cleanPath(filesFolder + QLatin1Char('/') + ownerFolderName(owner) + QLatin1Char('/') + storedName);
}
