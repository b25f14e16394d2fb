/*
 * Paints the icon with a bold and a light word beside it on one line, as plain drawn text with no
 * child widgets. The size hint and the painting measure with the same two fonts, so a change to
 * either font moves both together.
 */
#include "app/gui/BrandMark.h"

#include "app/gui/AppIdentity.h"

#include <QPainter>

namespace {
constexpr int iconSide = 32;
constexpr int gap = 9;
const QString firstWord = QStringLiteral("Tamrel");
const QString secondWord = QStringLiteral(" Studio");
} // namespace

BrandMark::BrandMark(QWidget* parent) : QWidget(parent), m_icon(AppIdentity::icon()) {
    setAccessibleName(QStringLiteral("Tamrel Studio"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont BrandMark::boldFont() const {
    QFont f = font();
    f.setPixelSize(18);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return f;
}

QFont BrandMark::lightFont() const {
    // Starting from the bold font keeps the pixel size and letter spacing equal, so only the
    // weight differs.
    QFont f = boldFont();
    f.setWeight(QFont::Light);
    return f;
}

QSize BrandMark::sizeHint() const {
    const int text = QFontMetrics(boldFont()).horizontalAdvance(firstWord) +
                     QFontMetrics(lightFont()).horizontalAdvance(secondWord);
    // With the fixed size policy a layout gives exactly this: 32 for the icon, 9 of gap, both
    // words' advances and 2 pixels to spare.
    return {iconSide + gap + text + 2, iconSide};
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_icon.paint(&painter, QRect(0, 0, iconSide, iconSide));
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect(iconSide + gap, 0, width(), height());
    painter.setFont(boldFont());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, firstWord);
    // The light word begins where the bold one's advance ends; the space between them is the one
    // that opens secondWord.
    const int offset = QFontMetrics(boldFont()).horizontalAdvance(firstWord);
    painter.setFont(lightFont());
    painter.drawText(textRect.adjusted(offset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, secondWord);
}
