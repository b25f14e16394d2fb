/*
 * Turns an image file or an image in memory into PNG bytes that fit a square. pick gets a path
 * from the user and hands it to fromFile, which checks the size before it decodes; downscale
 * starts from pixels already decoded. Both take their target from scaledSize and end in encodePng,
 * and a failure at any of these steps comes back as an empty optional.
 */
#include "ui/gui/ImagePicker.h"

#include "ui/core/DialogFolders.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QByteArray> encodePng(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return std::nullopt;
    return bytes;
}

QString imageFilter() {
    QStringList patterns;
    // Built from the formats the installed Qt plugins can read, giving text such as "Images (*.bmp
    // *.png)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

QSize ImagePicker::scaledSize(const QSize& size, double maxSide) {
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // With maxSide 256, 1000 by 400 scales by 0.256 to 256 by 102. A very thin 2000 by 1 becomes
    // 256 by 0, an empty size that callers must refuse.
    const double scale = std::min(1.0, maxSide / std::max(size.width(), size.height()));
    return {int(std::round(size.width() * scale)), int(std::round(size.height() * scale))};
}

std::optional<QByteArray> ImagePicker::downscale(const QImage& image, double maxSide) {
    const QSize target = scaledSize(image.size(), maxSide);
    if (target.isEmpty())
        return std::nullopt;
    if (target == image.size())
        return encodePng(image);
    // The target already has the right proportions, so the aspect ratio is not worked out again,
    // which could miss it by a pixel.
    return encodePng(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::optional<QByteArray> ImagePicker::fromFile(const QString& path, double maxSide) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // A file can claim any size in a few bytes; refuse before decoding rather than after.
    if (qint64(size.width()) * size.height() > maxPixels)
        return std::nullopt;
    const QSize target = scaledSize(size, maxSide);
    if (target.isEmpty())
        return std::nullopt;
    if (target != size)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Readers that can't scale while decoding hand back the whole image.
    if (image.size() != target)
        return encodePng(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return encodePng(image);
}

std::optional<QByteArray> ImagePicker::pick(QWidget* parent, double maxSide) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), DialogFolders::start(DialogFolders::image), imageFilter());
    if (path.isEmpty())
        return std::nullopt;
    // Remembered before decoding, so the folder is kept even when the file gives no image.
    DialogFolders::rememberParentOf(DialogFolders::image, path);
    return fromFile(path, maxSide);
}
