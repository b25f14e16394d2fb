/*
 * Replaces QLineEdit's painting only while the field is unfocused and its text is too long.
 * shownText() makes that choice, and textArea() gives the same width to the eliding, the drawing
 * and the tooltip, so the three agree.
 */
#include "ui/gui/ElidingLineEdit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

ElidingLineEdit::ElidingLineEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &ElidingLineEdit::updateToolTip);
}

QRect ElidingLineEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // QLineEdit's own inner margin beside the text, two pixels each side.
    constexpr int inner = 2;
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(inner, 0, -inner, 0);
}

QString ElidingLineEdit::shownText() const {
    if (hasFocus())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void ElidingLineEdit::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    // Equal texts mean that the field has the focus or the text fits. Other echo modes also go to
    // QLineEdit, because drawing here would show the real text instead of its mask.
    if (shown == text() || echoMode() != QLineEdit::Normal) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The field's own panel, then the elided text where QLineEdit puts its text.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Swaps left and right in a right-to-left layout, so the elided text starts at the same side
    // as the full one.
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    painter.drawText(textArea(), int(horizontal | Qt::AlignVCenter), shown);
}

void ElidingLineEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // A new width can change whether the text fits, even though the text is the same.
    updateToolTip();
}

void ElidingLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    update();
}

void ElidingLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The beginning shows again, as the elided text does.
    setCursorPosition(0);
    update();
}

void ElidingLineEdit::updateToolTip() {
    // With 100 pixels of room, a text 120 wide gets the tooltip and one exactly 100 wide gets
    // none; an empty string clears an earlier one.
    setToolTip(fontMetrics().horizontalAdvance(text()) > textArea().width() ? text() : QString());
}
