/*
 * Works out colours and fonts from the palette or body font handed in and keeps no state of its
 * own. isDark picks between the dark and light variant of the shades made here, while accent and
 * status pass straight through to HexColor and StatusColors. The paler shades are the window text
 * run through withOpacity.
 */
#include "ui/gui/Theme.h"

#include "ui/core/HexColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

QColor Theme::accent() {
    return HexColor::accent();
}

bool Theme::isDark(const QPalette& palette) {
    return StatusColors::isDark(palette);
}

QColor Theme::status(StatusColor color, const QPalette& palette) {
    return StatusColors::of(color, palette);
}

QColor Theme::appText(const QPalette& palette) {
    return isDark(palette) ? QColor(Qt::white) : QColor(31, 41, 55);
}

QColor Theme::formCard(const QPalette& palette) {
    QColor white(Qt::white);
    white.setAlphaF(isDark(palette) ? 0.05f : 0.55f);
    return white;
}

QColor Theme::secondary(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), isDark(palette) ? 0.55 : 0.5);
}

QColor Theme::separator(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), isDark(palette) ? 0.16 : 0.14);
}

QColor Theme::secondaryBackground(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // The factor multiplies the brightness: a window value of 100 becomes 118 in dark. Pure black
    // in dark and pure white in light come back unchanged.
    return isDark(palette) ? window.lighter(118) : window.lighter(104);
}

QColor Theme::withOpacity(QColor color, double opacity) {
    // Multiplied, not replaced: a colour already at 0.5 taken at 0.5 ends at 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont Theme::font(TextStyle style, const QFont& body) {
    // Sizes relative to a 13-point body, as the platform's text styles are.
    double points = 13;
    int weight = QFont::Normal;
    switch (style) {
    case TextStyle::caption:
        points = 10;
        break;
    case TextStyle::subheadline:
        points = 11;
        break;
    case TextStyle::callout:
        points = 12;
        break;
    case TextStyle::body:
        break;
    case TextStyle::headline:
        weight = QFont::DemiBold;
        break;
    case TextStyle::title2:
        points = 17;
        break;
    case TextStyle::pageTitle:
        points = 15;
        weight = QFont::DemiBold;
        break;
    }
    QFont result = body;
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead,
    // rounded and kept at 1 or more: a caption from a 16-pixel body is 16 * 10 / 13 = 12.3, so 12.
    if (body.pointSizeF() > 0)
        result.setPointSizeF(body.pointSizeF() * points / 13);
    else
        result.setPixelSize(qMax(1, int(body.pixelSize() * points / 13 + 0.5)));
    result.setWeight(QFont::Weight(weight));
    return result;
}

void Theme::paintRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                         const QColor& outline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    // The default outline is an invalid colour, which leaves the fill alone.
    if (outline.isValid() && outline.alpha() > 0) {
        // Stroke inside the edge: half a pixel in so the whole line is within the shape.
        QPainterPath inner;
        const QRectF in = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius shrinks by the same half pixel, so the line stays parallel to the fill's
        // curve.
        inner.addRoundedRect(in, qMax(0.0, radius - 0.5), qMax(0.0, radius - 0.5));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inner);
    }
    painter.restore();
}
