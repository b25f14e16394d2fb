#include "ui/gui/ElidingComboBox.h"

#include "ui/gui/PlainToolTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

// Rows drawn as a plain drop-down's are (the style's menu item: its height, padding and colours),
// with a long entry elided to the list's width instead of clipped.
class ElidingMenuDelegate : public QStyledItemDelegate {
public:
    explicit ElidingMenuDelegate(QComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionMenuItem item = menuOption(option, index);
        item.text = shown(item, option.rect.width());
        item.text.replace(u'&', QStringLiteral("&&"));
        m_combo->style()->drawControl(QStyle::CE_MenuItem, &item, painter, m_combo);
    }

    // A row whose entry is elided tells it whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QStyleOptionMenuItem item = menuOption(option, index);
        if (shown(item, option.rect.width()) != item.text)
            QToolTip::showText(event->globalPos(), PlainToolTips::asTyped(item.text), view, option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionMenuItem item = menuOption(option, index);
        // The height of the style's menu item; the width is the list's, which elides.
        return m_combo->style()->sizeFromContents(QStyle::CT_MenuItem, &item,
                                                  QSize(0, item.fontMetrics.height()), m_combo);
    }

private:
    // The entry as a row `width` wide shows it.
    QString shown(const QStyleOptionMenuItem& item, int width) const {
        // What the style keeps beside the text: the check column, the margins and the arrow's room.
        const int beside = item.maxIconWidth + 4 * m_combo->style()->pixelMetric(QStyle::PM_MenuHMargin) + 24;
        return item.fontMetrics.elidedText(item.text, Qt::ElideRight, std::max(width - beside, 0));
    }

    QStyleOptionMenuItem menuOption(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionMenuItem item;
        // The list's own palette is the theme on screen now.
        item.palette = m_combo->palette();
        item.state = QStyle::State_None;
        if (m_combo->window()->isActiveWindow())
            item.state = QStyle::State_Active;
        if ((option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled))
            item.state |= QStyle::State_Enabled;
        else
            item.palette.setCurrentColorGroup(QPalette::Disabled);
        if (option.state & QStyle::State_Selected)
            item.state |= QStyle::State_Selected;
        item.checkType = QStyleOptionMenuItem::NonExclusive;
        item.checked = m_combo->currentIndex() == index.row();
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.text = index.data(Qt::DisplayRole).toString();
        item.reservedShortcutWidth = 0;
        item.maxIconWidth = 4;
        item.menuRect = option.rect;
        item.rect = option.rect;
        item.font = m_combo->font();
        item.fontMetrics = QFontMetrics(item.font);
        return item;
    }

    QComboBox* m_combo;
};

} // namespace

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(shownCharacters);
    // Entries carry no icons: without this the policy makes room for one and the box stands taller
    // than the fields beside it.
    setIconSize(QSize(0, 0));
    // The style's own menu delegate clips a long entry; this one draws the same rows and elides.
    setItemDelegate(new ElidingMenuDelegate(this));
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

bool ElidingComboBox::event(QEvent* event) {
    // An entry elided in the box is told whole, unless the box has a tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && currentIndex() >= 0 &&
        shownText() != currentText()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           PlainToolTips::asTyped(currentText()), this);
        return true;
    }
    return QComboBox::event(event);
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
    // Qt opens the list as wide as its widest entry, up to the screen, and moves it left until it
    // fits there: a 500-letter name would cover the window from its left edge. The list opens at
    // the box, no wider than the box or 48 characters, and never wider than the window.
    QWidget* popup = view()->window();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const QRect frame(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    const int widest = std::max(width(), fontMetrics().averageCharWidth() * listCharacters);
    const int shown = std::min({popup->width(), widest, frame.width()});
    QRect geometry = popup->geometry();
    geometry.setWidth(shown);
    if (layoutDirection() == Qt::RightToLeft)
        geometry.moveRight(box.right());
    else
        geometry.moveLeft(box.left());
    // Kept inside the window where the box stands near its edge.
    if (geometry.right() > frame.right())
        geometry.moveRight(frame.right());
    if (geometry.left() < frame.left())
        geometry.moveLeft(frame.left());
    popup->setGeometry(geometry);
}
