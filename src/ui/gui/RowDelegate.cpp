/*
 * Draws buttons inside list rows and turns mouse events on them into a signal, without a widget
 * for each button. The subclass's actions() is the one source of their places: painting, hit
 * tests, the cursor and tooltips each ask it again, so it must give the same rectangles for the
 * same option and index. Mouse events come in through editorEvent(), which records the hovered and
 * the pressed button as a row index plus an id; paintActions() reads that state back. Nothing here
 * overrides paint(), so a subclass has to call paintActions() from its own. The rest is static
 * help for measuring and placing buttons and lines of text.
 */
#include "ui/gui/RowDelegate.h"

#include "ui/gui/PlainToolTips.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {
QAbstractItemView* viewOf(const QStyleOptionViewItem& option) {
    // Null when the option has no widget or one that isn't an item view, so callers check before
    // using it. The cast drops const because the view is asked to repaint.
    return qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
}

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

int lineHeight(const QFont& font) {
    // Rounded up so that a fractional height isn't cut: 16.2 becomes 17.
    return int(std::ceil(QFontMetricsF(font).height()));
}

// What a button takes from its row (colours, direction, font, enabled, window active) and its own
// hover and press.
template <class Option> Option buttonOption(const QStyleOptionViewItem& row, bool hovered, bool down) {
    Option option;
    option.palette = row.palette;
    option.direction = row.direction;
    option.fontMetrics = QFontMetrics(row.font);
    // Only these two flags are taken from the row. Its MouseOver flag is left out on purpose:
    // copied, it would light up every button of a row as soon as the pointer is anywhere on that
    // row.
    option.state = (row.state & (QStyle::State_Enabled | QStyle::State_Active)) |
                   (down ? QStyle::State_Sunken : QStyle::State_Raised);
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    return option;
}

// As QPushButton fills it.
QStyleOptionButton pushOption(const QStyleOptionViewItem& row, const QString& text, bool hovered = false,
                              bool down = false) {
    auto option = buttonOption<QStyleOptionButton>(row, hovered, down);
    option.text = text;
    return option;
}

// As QToolButton fills it for an auto-raised button showing its icon alone.
QStyleOptionToolButton flatOption(const QStyleOptionViewItem& row, const QIcon& icon, int iconSize,
                                  bool hovered = false, bool down = false) {
    auto option = buttonOption<QStyleOptionToolButton>(row, hovered, down);
    option.state |= QStyle::State_AutoRaise;
    option.icon = icon;
    option.iconSize = QSize(iconSize, iconSize);
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.subControls = QStyle::SC_ToolButton;
    option.activeSubControls = down ? QStyle::SC_ToolButton : QStyle::SC_None;
    return option;
}
} // namespace

RowAction RowAction::button(int id, const QRect& rect, const QString& text) {
    // The text has to be non-empty: paintActions() and setHovered() tell a push button from a flat
    // one by it alone.
    RowAction action;
    action.id = id;
    action.rect = rect;
    action.text = text;
    return action;
}

RowAction RowAction::flat(int id, const QRect& rect, const QIcon& icon, int iconSize,
                          const QString& toolTip) {
    RowAction action;
    action.id = id;
    action.rect = rect;
    action.icon = icon;
    action.iconSize = iconSize;
    action.toolTip = toolTip;
    return action;
}

QSize RowDelegate::pushButtonSize(const QStyleOptionViewItem& option, const QString& text) {
    // As QPushButton::sizeHint works it out.
    QStyleOptionButton button = pushOption(option, text);
    // Measured with mnemonics on, so an "&" marking a shortcut letter adds no width.
    const QSize content = button.fontMetrics.size(Qt::TextShowMnemonic, text);
    button.rect = QRect(QPoint(), content);
    return styleOf(option)->sizeFromContents(QStyle::CT_PushButton, &button, content, option.widget);
}

QSize RowDelegate::toolButtonSize(const QStyleOptionViewItem& option, int iconSize) {
    // As QToolButton::sizeHint works it out for an icon-only button.
    QStyleOptionToolButton tool = flatOption(option, QIcon(), iconSize);
    tool.rect = QRect(QPoint(), tool.iconSize);
    return styleOf(option)->sizeFromContents(QStyle::CT_ToolButton, &tool, tool.iconSize, option.widget);
}

QRect RowDelegate::centredAt(const QRect& row, int x, const QSize& size) {
    // For a row with top 10 and height 48, a button 28 high starts at 10 + (48 - 28) / 2 = 20.
    return {x, row.top() + (row.height() - size.height()) / 2, size.width(), size.height()};
}

QFont RowDelegate::titleFont(const QStyleOptionViewItem& option) {
    QFont font = Theme::font(Theme::TextStyle::body, option.font);
    font.setWeight(QFont::Medium);
    return font;
}

QFont RowDelegate::captionFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::caption, option.font);
}

QFont RowDelegate::bodyFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::body, option.font);
}

int RowDelegate::textWidth(const QFont& font, const QString& text) {
    // Rounded up because paintLine() elides to whole pixels: a text 40.3 wide gets a box of 41,
    // where 40 would cut it with an ellipsis.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void RowDelegate::paintLine(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
                            const QColor& color, Qt::Alignment alignment) {
    const QFontMetricsF metrics(font);
    // The rectangle is already centred and exactly one line high, so only the horizontal part of
    // the alignment is used below, with the text set at the top.
    const QRectF line(box.left(), box.top() + (box.height() - metrics.height()) / 2, box.width(),
                      metrics.height());
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(line, int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, qMax(1, box.width())));
}

int RowDelegate::linesHeight(const QFont& first, const QFont& second, int gap) {
    return lineHeight(first) + gap + lineHeight(second);
}

std::pair<QRect, QRect> RowDelegate::twoLines(const QRect& box, const QFont& first, const QFont& second,
                                              int gap) {
    // A column of two labels shares the height it has beyond what they need between them.
    const int spare = qMax(0, box.height() - linesHeight(first, second, gap));
    // With a box 50 high from 0, lines of 18 and 14 and a gap of 2, 16 pixels are spare: the top
    // box gets 18 + 8 = 26, the bottom one starts at 28 and is 22 high, which ends at the box's
    // edge. An odd spare pixel goes to the bottom. In a box that is too low the top line keeps its
    // full height and the bottom one is squeezed.
    const QRect top(box.left(), box.top(), box.width(), lineHeight(first) + spare / 2);
    const QRect bottom(box.left(), top.bottom() + 1 + gap, box.width(), box.bottom() - top.bottom() - gap);
    return {top, bottom};
}

QPixmap RowDelegate::symbol(const QString& name, int size, const QColor& color,
                            qreal devicePixelRatio) const {
    return SymbolImage::tinted(name, size, color, devicePixelRatio);
}

QIcon RowDelegate::symbolIcon(const QString& name, int size, const QColor& color,
                              qreal devicePixelRatio) const {
    return SymbolImage::icon(name, size, color, devicePixelRatio);
}

void RowDelegate::paintActions(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyle* style = styleOf(option);
    // The stored hover isn't cleared when the pointer leaves the list, so the row's own state must
    // agree before a button is shown hovered.
    const bool rowHovered = option.state & QStyle::State_MouseOver;
    for (const RowAction& action : actions(option, index)) {
        const bool hovered = rowHovered && m_hoverIndex == index && m_hoverAction == action.id;
        // Needs the hover as well: a pressed button comes up when the pointer is dragged off it
        // and sinks again when it returns with the button still held.
        const bool down = hovered && m_pressIndex == index && m_pressAction == action.id;
        // Each button gets its own save and restore, so whatever the style changes on the painter
        // doesn't carry over to the next one.
        painter->save();
        painter->setFont(option.font);
        if (!action.text.isEmpty()) {
            QStyleOptionButton button = pushOption(option, action.text, hovered, down);
            button.rect = action.rect;
            style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        } else {
            QStyleOptionToolButton tool = flatOption(option, action.icon, action.iconSize, hovered, down);
            tool.rect = action.rect;
            style->drawComplexControl(QStyle::CC_ToolButton, &tool, painter, option.widget);
        }
        painter->restore();
    }
}

int RowDelegate::actionAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                          const QPoint& point) const {
    // Where rectangles overlap, the first one listed wins. As -1 means no button, ids have to be
    // zero or more.
    for (const RowAction& action : actions(option, index))
        if (action.rect.contains(point))
            return action.id;
    return -1;
}

void RowDelegate::paintCurrentMark(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const QColor highlight = option.palette.color(QPalette::Highlight);
    painter->save();
    painter->fillRect(rect, Theme::withOpacity(highlight, 0.14));
    painter->setPen(QPen(highlight, 1));
    painter->setBrush(Qt::NoBrush);
    // A pen one pixel wide straddles its path, so the path is drawn half a pixel inside: the
    // outline then fills the outermost pixels of the rectangle and none beyond it.
    painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

void RowDelegate::setHovered(const QStyleOptionViewItem& option, const QModelIndex& index, int action) {
    if (m_hoverIndex == index && m_hoverAction == action)
        return;
    // The row left behind is repainted too, or its button would stay drawn as hovered. This comes
    // before the assignment below, which overwrites the old index.
    QAbstractItemView* view = viewOf(option);
    if (view && m_hoverIndex.isValid() && m_hoverIndex != index)
        view->update(m_hoverIndex);
    m_hoverIndex = index;
    m_hoverAction = action;
    // Without a view the hover is still recorded; there is just nothing to repaint and no cursor
    // to set.
    if (!view)
        return;
    view->update(index);
    // The pointing hand over flat buttons, as over the tool buttons rows once had.
    bool flat = false;
    for (const RowAction& shown : actions(option, index))
        flat = flat || (shown.id == action && shown.text.isEmpty());
    if (flat)
        view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        view->viewport()->unsetCursor();
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's position and the buttons' rectangles are both in the viewport's coordinates, so
    // they compare directly.
    const int action = actionAt(option, index, mouse->position().toPoint());
    setHovered(option, index, action);
    const bool onButton = action >= 0;

    if (type == QEvent::MouseMove) {
        // A move without the left button held means the press is over, even if its release never
        // arrived here. Without this a later release could count as a click.
        if (!(mouse->buttons() & Qt::LeftButton))
            m_pressAction = -1;
        // True over a button marks the event as handled by the delegate; elsewhere the view is
        // told it wasn't.
        return onButton;
    }
    // Other mouse buttons never start, end or cancel a press.
    if (mouse->button() != Qt::LeftButton)
        return onButton;
    if (type != QEvent::MouseButtonRelease) {
        // A double-click's second press counts as a press like the first. One beside the buttons
        // stores -1, so dragging onto a button and releasing there clicks nothing.
        m_pressIndex = index;
        m_pressAction = action;
        return onButton;
    }
    // Row and id must both match: pressed on button 1 and released on button 2 of the same row, or
    // on button 1 of another row, is no click.
    const bool clicked = onButton && m_pressIndex == index && m_pressAction == action;
    // Cleared before the signal goes out, so whatever handles it finds no press under way.
    m_pressIndex = QPersistentModelIndex();
    m_pressAction = -1;
    if (QAbstractItemView* view = viewOf(option))
        view->update(index);
    // Last: what the click does may remove this very row.
    if (clicked)
        Q_EMIT triggered(index, action);
    return onButton;
}

void RowDelegate::cancelPress() {
    // The hover is kept, as the pointer hasn't moved: once repainted, the button is raised but
    // still highlighted.
    m_pressIndex = QPersistentModelIndex();
    m_pressAction = -1;
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && view) {
        for (const RowAction& action : actions(option, index)) {
            // A button without help of its own falls through to the base class, which offers the
            // row's tooltip. The rectangle passed on makes the tip vanish once the pointer leaves
            // the button.
            if (!action.toolTip.isEmpty() && action.rect.contains(event->pos())) {
                // A button's help may name the row's record: plain text, never markup.
                QToolTip::showText(event->globalPos(), PlainToolTips::asTyped(action.toolTip),
                                   view->viewport(), action.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QList<RowAction> RowDelegate::actions(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {};
}
