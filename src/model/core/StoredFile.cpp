/*
 * Makes names for attached files and builds the paths to them. newStoredName() puts a fresh UUID
 * before the file's own name and shortens that name to fit a byte limit. path() checks a stored
 * name with isSafeComponent() before joining it to the owner's folder.
 */
#include "model/core/StoredFile.h"

#include <QDir>

QString StoredFile::ownerFolderName(const QUuid& owner) {
    return owner.toString(QUuid::WithoutBraces).toUpper();
}

bool StoredFile::isSafeComponent(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

namespace {
constexpr qsizetype storedFileNameBytes = 255;
// Counted in UTF-8 bytes with the dot included; a longer ending is cut like the rest of the name.
constexpr qsizetype storedFileLongestExtension = 16;

// The text cut to at most `bytes` bytes of UTF-8, never inside a character.
QString storedFileCut(const QString& text, qsizetype bytes) {
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is measured and added as one: with 3 bytes left, a 4-byte emoji is
        // dropped whole.
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(i, width).toUtf8().size();
        if (used + size > bytes)
            break;
        out += text.mid(i, width);
        used += size;
        i += width - 1;
    }
    return out;
}
} // namespace

QString StoredFile::newStoredName(const QString& prefix, const QString& name) {
    const QString head = prefix + ownerFolderName(QUuid::createUuid()) + QLatin1Char('-');
    // The UUID and dash take 37 bytes, so an empty prefix leaves 218 for the name.
    const qsizetype room = storedFileNameBytes - head.toUtf8().size();
    if (name.toUtf8().size() <= room)
        return head + name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.toUtf8().size() > storedFileLongestExtension)
        return head + storedFileCut(name, room);
    // With room for 218 bytes, a 300-byte ASCII name ending in ".pdf" keeps 214 bytes of its stem,
    // then the 4 of the extension.
    return head + storedFileCut(name.left(dot), room - extension.toUtf8().size()) + extension;
}

std::optional<QString> StoredFile::path(const QString& filesFolder, const QUuid& owner,
                                        const QString& storedName) {
    // The check must come before cleanPath(), which resolves ".." and would otherwise climb out of
    // the owner's folder.
    if (!isSafeComponent(storedName))
        return std::nullopt;
    return QDir::cleanPath(filesFolder + QLatin1Char('/') + ownerFolderName(owner) + QLatin1Char('/') +
                           storedName);
}
