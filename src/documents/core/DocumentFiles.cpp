#include "documents/core/DocumentFiles.h"

#include "documents/core/DocumentFonts.h"
#include "store/core/OwnerOnly.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

namespace DocumentFiles {

std::optional<QString> privateFolder(const QString& name) {
    // Qt makes the runtime folder ($XDG_RUNTIME_DIR, else one under /tmp named for the user) and
    // checks that it is ours and private before handing it out.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty() || !isOwnPrivateFolder(base))
        return std::nullopt;
    const QString folder = QDir(base).filePath(savedName(name));
    if (!makeOwnerOnlyFolder(folder, ExistingFolder::mustBeOwn))
        return std::nullopt;
    return folder;
}

QString savedName(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'-';
    if (out == u"." || out == u"..")
        out.fill(u'-');
    return out;
}

QString attachmentName(const QString& text) {
    QString out = savedName(text);
    // xdg-email hands attachments to Thunderbird inside '…'; a plain apostrophe would end it.
    out.replace(u'\'', QChar(0x2019));
    // xdg-email hands several attachments to some programs as one comma-separated list.
    out.remove(u',');
    // Without its commas the name may have become "." or "..".
    return savedName(out);
}

QString documentFileName(const QString& word, const QString& number, const QString& clientName) {
    return word + QLatin1Char(' ') + savedName(number) + QStringLiteral(" \u2013 ") + savedName(clientName) +
           QStringLiteral(".pdf");
}

QByteArray a4Pdf(const std::function<bool(QPainter& painter, const NextPage& nextPage)>& draw) {
    DocumentFonts::load();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tamrel Studio"));
        // One unit a point, so the page is drawn as laid out.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        if (!draw(painter, [&writer] { return writer.newPage(); }))
            return {};
        if (!painter.end())
            return {};
    }
    buffer.close();
    return bytes;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QStringLiteral("The PDF couldn't be made.");
    // A document carries a client's details and money: readable by the user only.
    return writeOwnerOnlyFile(path, bytes);
}

} // namespace DocumentFiles
