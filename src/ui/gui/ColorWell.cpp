/*
 * Draws a button as a framed swatch and turns a click into a colour dialog. The picked colour is
 * only emitted; m_color changes when setColor() is called, and that emits nothing, so an owner can
 * call it from its colorPicked handler without a loop.
 */
#include "ui/gui/ColorWell.h"

#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QColorDialog>
#include <QPainter>

ColorWell::ColorWell(const QString& title, QWidget* parent) : QAbstractButton(parent), m_title(title) {
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    Ui::handCursor(this);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::choose);
}

void ColorWell::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    setToolTip(color.name(QColor::HexRgb).toUpper());
    update();
}

QSize ColorWell::sizeHint() const {
    return {44, 24};
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing: 44 by 24 becomes 0.5 to 43.5 by 0.5 to 23.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Theme::paintRounded(painter, frame, 5, palette().color(QPalette::Button), Theme::separator(palette()));
    Theme::paintRounded(painter, frame.adjusted(3, 3, -3, -3), 3, m_color,
                        Theme::withOpacity(Theme::secondary(palette()), 0.4));
    if (hasFocus())
        Theme::paintRounded(painter, frame, 5, Qt::transparent, palette().color(QPalette::Highlight));
}

void ColorWell::choose() {
    // No ShowAlphaChannel option: the colour is stored without opacity.
    const QColor picked = QColorDialog::getColor(m_color, this, m_title);
    // A cancelled dialog returns an invalid colour, which is not reported.
    if (picked.isValid())
        Q_EMIT colorPicked(picked);
}
