#include "documents/core/DocumentFiles.h"
#include "store/core/OwnerOnly.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace DocumentFiles {

std::optional<QString> privateFolder(const QString& name) {
    // Qt makes the runtime folder ($XDG_RUNTIME_DIR, else one under /tmp named for the user) and
    // checks that it is ours and private before handing it out.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty() || !isOwnPrivateFolder(base))
        return std::nullopt;
    const QString folder = QDir(base).filePath(cleanName(name));
    if (!makeOwnerOnlyFolder(folder, ExistingFolder::mustBeOwn))
        return std::nullopt;
    return folder;
}

QString cleanName(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'-';
        // xdg-email hands attachments to Thunderbird inside '…'; a plain apostrophe would end it.
        else if (c == u'\'')
            c = QChar(0x2019);
    }
    // xdg-email hands several attachments to some programs as one comma-separated list.
    out.remove(u',');
    if (out == u"." || out == u"..")
        out.fill(u'-');
    return out;
}

QString documentFileName(const QString& word, const QString& number, const QString& clientName) {
    return word + QLatin1Char(' ') + cleanName(number) + QStringLiteral(" \u2013 ") + cleanName(clientName) +
           QStringLiteral(".pdf");
}

std::optional<QString> write(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("The PDF couldn't be made.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A document carries a client's details and money: readable by the user only.
    file.setPermissions(ownerOnlyFile);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace DocumentFiles
