/*
 * Paints a pencil in one column of an item view and turns clicks on it into a signal carrying the
 * row's entry id. The view drives painting and clicks through the delegate calls, while the
 * pointer shape is handled separately by an event filter on the viewport, because a delegate has
 * no widget of its own to give a cursor.
 */
#include "time/gui/EditTimeButton.h"

#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int editTimeButtonIconSize = 14;
}

EditTimeButton::EditTimeButton(QAbstractItemView* view, int column, int idRole)
    : QStyledItemDelegate(view), m_view(view), m_column(column), m_idRole(idRole) {
    view->setItemDelegateForColumn(column, this);
    // Without tracking, mouse moves arrive only while a button is held, and the filter below would
    // miss a plain hover.
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

void EditTimeButton::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    plain.icon = QIcon();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QColor colour = hovered ? Theme::accent() : Theme::secondary(option.palette);
    const QPixmap pencil = Icons::tinted(QStringLiteral("pencil"), editTimeButtonIconSize, colour,
                                         painter->device()->devicePixelRatioF());
    // The + 1 makes up for QRect::center() rounding down on even sizes: in a cell 28 wide starting
    // at 0, the centre is 13, so the icon starts at 13 - 7 + 1 = 7 and leaves 7 pixels on either
    // side.
    const QRect target(option.rect.center().x() - editTimeButtonIconSize / 2 + 1,
                       option.rect.center().y() - editTimeButtonIconSize / 2 + 1, editTimeButtonIconSize,
                       editTimeButtonIconSize);
    painter->drawPixmap(target, pencil);
}

QSize EditTimeButton::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {28, editTimeButtonIconSize + 8};
}

bool EditTimeButton::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the cell, or of another button, is left unhandled and asks for
        // nothing.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
            Q_EMIT editRequested(index.data(m_idRole).toUuid());
            return true;
        }
    }
    return false;
}

bool EditTimeButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        // Over empty space the index is invalid, so the cursor is reset there as well as over the
        // other columns.
        if (index.isValid() && index.column() == m_column)
            m_view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            m_view->viewport()->unsetCursor();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
