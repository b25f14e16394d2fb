/*
 * Makes icons that hold a symbol name and a colour function instead of finished pixels. When Qt
 * paints one, the engine's paint works out the size in device pixels and hands it to scaledPixmap,
 * which asks the function for a colour and has Icons draw the symbol. The last drawing stays in
 * the engine for the next paint.
 */
#include "ui/gui/ThemedIcon.h"

#include "ui/gui/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

class ThemedIconEngine : public QIconEngine {
public:
    ThemedIconEngine(const QString& symbol, ThemedIcon::ColourOf colour)
        : m_symbol(symbol), m_colour(std::move(colour)) {}

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // Read at each paint: the application's palette is the theme on screen.
        QPalette palette = QGuiApplication::palette();
        // Set on a local copy, so the colour function picks up the disabled shade without knowing
        // the mode.
        palette.setCurrentColorGroup(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active);
        const int side = std::max(1, std::min(size.width(), size.height()));
        // The size comes in device pixels but Icons::tinted is given logical ones: a 20-pixel icon
        // at ratio 2 arrives as 40 and is drawn as 20 at scale 2.
        const int logical = std::max(1, int(side / std::max(scale, 1.0)));
        const QColor colour = m_colour(palette);
        // Paints repeat with the same colour and size: the last drawing serves until one changes.
        if (m_drawn.isNull() || colour != m_drawnColour || logical != m_drawnSize || scale != m_drawnScale) {
            m_drawn = Icons::tinted(m_symbol, logical, colour, scale);
            m_drawnColour = colour;
            m_drawnSize = logical;
            m_drawnScale = scale;
        }
        return m_drawn;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new ThemedIconEngine(m_symbol, m_colour); }
    QString key() const override { return QStringLiteral("ThemedIconEngine"); }
    bool isNull() override { return false; }

private:
    QString m_symbol;
    ThemedIcon::ColourOf m_colour;
    // The one drawing kept and what it was made from. The mode isn't among these, since it shows
    // only through the colour.
    QPixmap m_drawn;
    QColor m_drawnColour;
    int m_drawnSize = 0;
    qreal m_drawnScale = 0;
};

} // namespace

QIcon ThemedIcon::make(const QString& symbol, ColourOf colour) {
    // The QIcon takes ownership of the engine. The function must not be empty, as it is called at
    // the first drawing.
    return QIcon(new ThemedIconEngine(symbol, std::move(colour)));
}
