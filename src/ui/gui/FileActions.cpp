/*
 * Chooses an icon for a file by the type its name suggests and paints that icon, or a tinted
 * bundled symbol where the theme has none. Opening a file and showing it in its folder are handed
 * on to other helpers. icon() and paintIcon() share typeOf(), which goes by the name and does not
 * read the contents.
 */
#include "ui/gui/FileActions.h"

#include "ui/core/Opener.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShowInFolder.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QUrl>

namespace {
QMimeType typeOf(const QString& filePath) {
    return QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
}

// The program's own drawing for a kind of file.
QString bundledSymbol(const QMimeType& type) {
    // inherits() also accepts derived types, so a kind based on plain text, such as CSV, gets
    // doc.plaintext.
    if (type.inherits(QStringLiteral("application/pdf")))
        return QStringLiteral("doc.richtext");
    if (type.inherits(QStringLiteral("text/plain")))
        return QStringLiteral("doc.plaintext");
    return QStringLiteral("doc");
}
} // namespace

QIcon FileActions::icon(const QString& filePath) {
    const QMimeType type = typeOf(filePath);
    const QIcon generic =
        QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme(QStringLiteral("text-x-generic")));
    const QIcon themed = QIcon::fromTheme(type.iconName(), generic);
    // An icon the theme can't draw at any size draws nothing.
    return themed.availableSizes().isEmpty() ? QIcon() : themed;
}

void FileActions::paintIcon(QPainter& painter, const QRect& rect, const QString& filePath,
                            const QColor& color) {
    const QIcon themed = icon(filePath);
    if (!themed.isNull()) {
        themed.paint(&painter, rect);
        return;
    }
    // The fallback is square, sized by the shorter side and placed at the top left: a 24 × 16 rect
    // gets a 16 × 16 drawing.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    painter.drawPixmap(rect.topLeft(), Icons::tinted(bundledSymbol(typeOf(filePath)),
                                                     qMin(rect.width(), rect.height()), color, ratio));
}

void FileActions::open(Store& store, const QString& filePath, const QString& name) {
    // A folder fails this test just as a missing file does.
    if (!QFileInfo(filePath).isFile())
        return;
    const QUrl url = QUrl::fromLocalFile(filePath);
    Opener::open(store, url, Opener::refusal(url, name));
}

void FileActions::showInFolder(Store& store, const QString& filePath, const QString& name) {
    ::showInFolder(store, filePath, name);
}
