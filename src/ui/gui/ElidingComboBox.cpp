#include "ui/gui/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <QStyledItemDelegate>

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(shownCharacters);
    // Entries carry no icons: without this the policy makes room for one and the box stands taller
    // than the fields beside it.
    setIconSize(QSize(0, 0));
    // The menu-style delegate clips a long entry; this one elides it in the list's width.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->setTextElideMode(Qt::ElideRight);
}

QString ElidingComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width() - 2;
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(room, 0));
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    // QComboBox's own painting, with the label's text elided to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    } else {
        option.currentText = shownText();
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::showPopup() {
    QComboBox::showPopup();
    // Qt opens the list as wide as its widest entry, up to the screen; a 500-letter name would
    // cover the window. The list stays under the box, no wider than the box or 48 characters.
    QWidget* popup = view()->window();
    const int widest = std::max(width(), fontMetrics().averageCharWidth() * listCharacters);
    if (popup->width() <= widest)
        return;
    QRect geometry = popup->geometry();
    if (layoutDirection() == Qt::RightToLeft)
        geometry.setLeft(geometry.right() - widest + 1);
    else
        geometry.setWidth(widest);
    popup->setGeometry(geometry);
}
