#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// Choosing an image file for a logo, reduced to fit a square and returned as PNG bytes.
namespace ImagePicker {

// Images with more pixels than this are refused before they are decoded.
inline constexpr qint64 maxPixels = Q_INT64_C(50000000);

// Asks for one image file; nothing when cancelled or when the file gives no image.
std::optional<QByteArray> pick(QWidget* parent, double maxSide);

// The file's image fitted within `maxSide` (never enlarged), as PNG. The size is read from the
// file's header first: a file without a size or over `maxPixels` gives nothing, and the image
// is decoded straight at the reduced size.
std::optional<QByteArray> fromFile(const QString& path, double maxSide);

// An image already in memory, fitted and encoded the same way.
std::optional<QByteArray> downscale(const QImage& image, double maxSide);

// The reduced size: scaled by min(1, maxSide / longer side), each side rounded half away from
// zero; an empty size for an image without a size.
QSize scaledSize(const QSize& size, double maxSide);

} // namespace ImagePicker
