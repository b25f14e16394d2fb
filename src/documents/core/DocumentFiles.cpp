#include "documents/core/DocumentFiles.h"

#include "documents/core/DocumentFonts.h"
#include "store/core/OwnerOnly.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

namespace DocumentFiles {

namespace {

// Linux file systems (ext4, btrfs, xfs) take names of up to 255 bytes, counted in UTF-8. Writing over
// a file that is there goes through a temporary name beside it, the name and ".XXXXXX" (QSaveFile),
// which has to fit too: a name of 255 bytes saves once and then fails to be replaced.
constexpr qsizetype maxNameBytes = 255 - 7;

qsizetype utf8Size(QStringView text) {
    return text.toUtf8().size();
}

// ".pdf" of "Invoice 7.pdf": a few ASCII letters and digits after the last dot, else nothing.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype length = name.size() - dot - 1;
    if (dot <= 0 || length < 1 || length > 8)
        return {};
    for (const QChar c : QStringView(name).mid(dot + 1))
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return {};
    return name.mid(dot);
}

// The name cut to the file system's limit before its extension, after a whole character (a letter
// with its accents, an emoji with its modifiers), and without the spaces the cut left at its end.
// A first character longer than the limit on its own is cut after a whole code point instead, so
// the name never shrinks to its extension.
QString fitted(const QString& name) {
    if (utf8Size(name) <= maxNameBytes)
        return name;
    const QString extension = extensionOf(name);
    const QString stem = name.left(name.size() - extension.size());
    const qsizetype room = maxNameBytes - utf8Size(extension);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1; next = characters.toNextBoundary()) {
        if (utf8Size(QStringView(stem).left(next)) > room)
            break;
        end = next;
    }
    if (end == 0) {
        // Code points: a high surrogate never ends the stem.
        for (qsizetype next = 0; next < stem.size();) {
            next += stem.at(next).isHighSurrogate() && next + 1 < stem.size() ? 2 : 1;
            if (utf8Size(QStringView(stem).left(next)) > room)
                break;
            end = next;
        }
    }
    while (end > 0 && stem.at(end - 1).isSpace())
        --end;
    return (end == 0 ? QStringLiteral("-") : stem.left(end)) + extension;
}

// The bidirectional controls: invisible, and they turn the rest of a name around in a file
// manager (U+202E shows "INV-7\u202Efdp.exe" as "INV-7exe.pdf").
bool isBidiControl(char32_t c) {
    return c == U'\u061C' || c == U'\u200E' || c == U'\u200F' || (c >= U'\u202A' && c <= U'\u202E') ||
           (c >= U'\u2066' && c <= U'\u2069');
}

// Whether a '"' after `before` opens a quotation: at the start, or after a space or an opening
// bracket or quote.
bool opensQuote(const QString& before) {
    if (before.isEmpty())
        return true;
    const QChar last = before.back();
    return last.isSpace() || last.category() == QChar::Punctuation_Open ||
           last.category() == QChar::Punctuation_InitialQuote || last == u'-' || last == QChar(0x2013);
}

} // namespace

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
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Joiners (U+200C, U+200D) and other format characters stay: Persian words and emoji
        // sequences need them.
        if (isBidiControl(c))
            continue;
        if (c == U'/' || c == U'\\' || QChar::category(c) == QChar::Other_Control)
            out += u'-';
        else if (c == U'"')
            // Qt's own save panel reads a name with '"' as a list of names.
            out += opensQuote(out) ? QChar(0x201C) : QChar(0x201D);
        else
            out += QString::fromUcs4(&c, 1);
    }
    if (out.isEmpty() && !text.isEmpty())
        out = QStringLiteral("-");
    if (out == u"." || out == u"..")
        out.fill(u'-');
    return fitted(out);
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
    return savedName(word + QLatin1Char(' ') + savedName(number) + QStringLiteral(" \u2013 ") +
                     savedName(clientName) + QStringLiteral(".pdf"));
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
