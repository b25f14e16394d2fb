#pragma once

#include "documents/core/InvoiceDocument.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;
class QTextLayout;

// A text laid out for the page: its lines, natural width and height, in points.
struct SetText {
    std::shared_ptr<const QTextLayout> layout;
    double width = 0;
    double height = 0;
};

// Lays texts out the way every page draws them: on a 72-dpi device with the typeface's own
// (unhinted) advances, wrapping at words or, for a word wider than the column, anywhere. Keeps
// what it set, so measuring the same rows again during pagination costs a lookup.
class TextSetter {
public:
    SetText set(const QString& text, const QFont& font, double width,
                Qt::Alignment alignment = Qt::AlignLeft);
    // The same with the font's key worked out once by the caller (QFont::key()).
    SetText set(const QString& text, const QFont& font, const QString& fontKey, double width,
                Qt::Alignment alignment);
    // The widest natural width of the texts `write` makes of `values`, each set in `font`. The
    // answer for the last values, tag and font is kept: pagination lays one document out many
    // times, and writing every line's figure again for each trial would cost more than the page.
    double widest(const QList<double>& values, const QString& tag, const QFont& font, const QString& fontKey,
                  const std::function<QString(double)>& write);

private:
    struct Widest {
        QList<double> values;
        QString tag;
        QString font;
        double width = 0;
    };
    std::optional<Widest> m_widest;
    struct Key {
        QString font;
        QString text;
        qint64 width;
        int alignment;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.font, key.text, key.width, key.alignment);
        }
    };
    QHash<Key, SetText> m_set;
};

// One page of a document laid out at 595 points wide: what to draw and where, and the page's
// natural height. Drawn as it stands on the preview and on a PDF page.
class PageDrawing {
public:
    static constexpr double width = 595;
    static constexpr double height = 842;

    // Lays out `document` showing `page`. With a `limit`, stops as soon as the content is taller,
    // reporting an infinite height: pagination only asks whether a page fits.
    static PageDrawing layout(const InvoiceDocument& document, const DocumentPage& page, TextSetter& setter,
                              double limit = std::numeric_limits<double>::infinity());

    // The content's natural height, without the page frame.
    double naturalHeight() const { return m_height; }

    // Draws the page: white, 595 by 842, in the light appearance, clipped to the page.
    void paint(QPainter& painter) const;

    struct Item {
        enum class Kind { fill, rounded, text, stamp, image };
        Kind kind = Kind::fill;
        QRectF rect;
        QColor color;
        std::shared_ptr<const QTextLayout> text;
        QImage image;
    };
    const QList<Item>& items() const { return m_items; }

    // A page drawn from items laid out elsewhere (the project report), painted as above.
    static PageDrawing of(QList<Item> items);
    // The 72-dpi device texts are laid out and measured on.
    static const QPaintDevice* textDevice();

private:
    friend class PageBuilder;
    QList<Item> m_items;
    double m_height = 0;
};
