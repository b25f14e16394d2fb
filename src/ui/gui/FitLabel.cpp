/*
 * Draws plain text that is fitted to the widget's width each time it is measured or painted.
 * fitted() is the centre: it tries smaller and smaller fonts from scaledFont(), has wrap() break
 * the text for each, and cuts the text only when the smallest one still doesn't fit.
 * heightForWidth() and paintEvent() both go through it, so the height asked for matches what is
 * drawn. Nothing is cached, so a setter only has to request a new layout or a repaint.
 */
#include "ui/gui/FitLabel.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

FitLabel::FitLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    m_color = [](const QPalette& palette) { return palette.color(QPalette::WindowText); };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
}

void FitLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FitLabel::setTextStyle(Theme::TextStyle style, int weight) {
    QFont styled = Theme::font(style, QApplication::font());
    // A negative weight keeps the weight that the style brings.
    if (weight >= 0)
        styled.setWeight(QFont::Weight(weight));
    setFont(styled);
}

void FitLabel::setColorRole(ColorRole role) {
    m_color = std::move(role);
    update();
}

void FitLabel::setMaxLines(int lines) {
    // A negative count becomes 0, which means no limit.
    m_maxLines = qMax(0, lines);
    updateGeometry();
    update();
}

void FitLabel::setMinimumScale(double scale) {
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    updateGeometry();
    update();
}

void FitLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QFont FitLabel::scaledFont(double scale) const {
    QFont scaled = font();
    if (scale < 1) {
        // A font sized in pixels reports a point size of -1, so it is scaled by its pixel size,
        // rounded down but at least 1: 13 pixels at 0.9 give 11.
        if (scaled.pointSizeF() > 0)
            scaled.setPointSizeF(scaled.pointSizeF() * scale);
        else
            scaled.setPixelSize(qMax(1, int(scaled.pixelSize() * scale)));
    }
    return scaled;
}

QStringList FitLabel::wrap(const QFont& font, int width, bool* fits) const {
    QStringList lines;
    *fits = true;
    // A single line is measured without a layout; half a pixel of overrun still counts as fitting.
    if (m_maxLines == 1) {
        lines << m_text;
        *fits = QFontMetricsF(font).horizontalAdvance(m_text) <= width + 0.5;
        return lines;
    }
    QTextLayout layout(m_text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1, width));
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    // Without a line limit the text always fits, so fitted() stops at full size and never cuts.
    if (m_maxLines > 0 && lines.size() > m_maxLines)
        *fits = false;
    return lines;
}

FitLabel::Fitted FitLabel::fitted(int width) const {
    Fitted result;
    // Try whole steps of 5 % down to the smallest scale allowed.
    const int steps = int(std::round((1 - m_minimumScale) / 0.05));
    for (int step = 0; step <= steps; ++step) {
        // The last step uses the exact minimum: for 0.88 there are two steps after full size, and
        // the scales tried are 1, 0.95 and 0.88.
        const double scale = step == steps ? m_minimumScale : 1 - 0.05 * step;
        bool fits = false;
        const QFont candidate = scaledFont(scale);
        const QStringList lines = wrap(candidate, width, &fits);
        if (fits || step == steps) {
            result.scale = scale;
            result.font = candidate;
            result.lines = lines;
            result.cut = !fits;
            break;
        }
    }
    if (result.cut) {
        // Keep what fits and end the last line shown with an ellipsis.
        const QFontMetricsF metrics(result.font);
        // With a limit of 2 and four lines, the first line stays and lines two to four are joined,
        // then elided into the second.
        const int keep =
            m_maxLines > 0 ? qMin<int>(m_maxLines, int(result.lines.size())) : int(result.lines.size());
        QString rest = result.lines.mid(keep - 1).join(QLatin1Char(' '));
        result.lines = result.lines.mid(0, keep - 1);
        result.lines << metrics.elidedText(rest, Qt::ElideRight, qMax(1, width));
    }
    return result;
}

QSize FitLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const int natural = int(std::ceil(metrics.horizontalAdvance(m_text)));
    // A wrapping label asks for at most 360 pixels, a single line for its full length.
    const int width = m_maxLines == 1 ? natural : qMin(natural, 360);
    return {width, heightForWidth(qMax(1, width))};
}

QSize FitLabel::minimumSizeHint() const {
    // Long texts may be cut rather than push their column wider.
    const QFontMetricsF metrics(font());
    return {qMin(int(std::ceil(metrics.horizontalAdvance(m_text))), 40), int(std::ceil(metrics.height()))};
}

bool FitLabel::hasHeightForWidth() const {
    return m_maxLines != 1;
}

int FitLabel::heightForWidth(int width) const {
    // Uses the unscaled font, so the row keeps its height when the text shrinks.
    if (m_maxLines == 1)
        return int(std::ceil(QFontMetricsF(font()).height()));
    const Fitted laid = fitted(width);
    return int(std::ceil(QFontMetricsF(laid.font).lineSpacing() * laid.lines.size()));
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Fitted laid = fitted(width());
    painter.setFont(laid.font);
    painter.setPen(m_color(palette()));
    const QFontMetricsF metrics(laid.font);
    double y = 0;
    if (m_maxLines == 1)
        y = (height() - metrics.height()) / 2; // a shrunk line stays centred on its row
    for (const QString& line : laid.lines) {
        const QRectF box(0, y, width(), metrics.height());
        // Only the horizontal part of the alignment counts; y already sets the vertical place.
        painter.drawText(box, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine,
                         line);
        y += metrics.lineSpacing();
    }
}

void FitLabel::changeEvent(QEvent* event) {
    // setTextStyle() relies on this: its setFont() call ends up here, which renews the size and
    // the drawing.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
