#include "ui/gui/RowListView.h"

#include <QMouseEvent>

#include <utility>

RowListView::RowListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The margins around the viewport are part of the list, so they take its colour too.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void RowListView::setModel(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QListView::setModel(model);
    if (model) {
        const auto update = [this] { updateEmptyState(); };
        m_modelConnections = {connect(model, &QAbstractItemModel::rowsInserted, this, update),
                              connect(model, &QAbstractItemModel::rowsRemoved, this, update),
                              connect(model, &QAbstractItemModel::modelReset, this, update),
                              connect(model, &QAbstractItemModel::layoutChanged, this, update)};
    }
    updateEmptyState();
}

void RowListView::setContentMargins(const QMargins& margins) {
    setViewportMargins(margins);
}

void RowListView::setEmptyState(QWidget* state) {
    delete m_emptyState;
    m_emptyState = state;
    if (state) {
        state->setParent(viewport());
        state->setGeometry(viewport()->rect());
    }
    updateEmptyState();
}

void RowListView::updateEmptyState() {
    if (m_emptyState)
        m_emptyState->setVisible(!model() || model()->rowCount(rootIndex()) == 0);
    if (m_fitsRows)
        updateGeometry();
}

void RowListView::setFitsRows(bool fits) {
    m_fitsRows = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

QSize RowListView::sizeHint() const {
    if (!m_fitsRows)
        return QListView::sizeHint();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    int height = 0;
    for (int row = 0; row < rows; ++row)
        height += sizeHintForRow(row);
    if (rows == 0 && m_emptyState)
        height = m_emptyState->sizeHint().height();
    const QMargins margins = viewportMargins();
    return {QListView::sizeHint().width(), height + margins.top() + margins.bottom() + 2 * frameWidth()};
}

QSize RowListView::minimumSizeHint() const {
    return m_fitsRows ? QSize(0, sizeHint().height()) : QListView::minimumSizeHint();
}

void RowListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (m_emptyState)
        m_emptyState->setGeometry(viewport()->rect());
}

QStyleOptionViewItem RowListView::rowOption(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

RowAction RowListView::actionAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    const auto* delegate = qobject_cast<const RowDelegate*>(itemDelegateForIndex(index));
    if (!delegate || !index.isValid())
        return {};
    for (const RowAction& action : delegate->actions(rowOption(index), index))
        if (action.rect.contains(point))
            return action;
    return {};
}

void RowListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_buttonPress = !actionAt(event->position().toPoint()).isNull();
        m_lastPressOnButton = m_buttonPress;
    }
    QListView::mousePressEvent(event);
}

void RowListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !std::exchange(m_buttonPress, false)) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // Only the button hears it (it acts when released where it was pressed); the list takes no
    // click from it, as what the button did may have moved or removed the row, putting another
    // row, or none, under the pointer.
    setState(NoState);
    const QPersistentModelIndex index = indexAt(event->position().toPoint());
    if (QAbstractItemDelegate* delegate = index.isValid() ? itemDelegateForIndex(index) : nullptr)
        delegate->editorEvent(event, model(), rowOption(index), index);
}

void RowListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click whose first press was on a button does nothing, whatever
    // the first click left under the pointer (a button, another row, a heading, no row): one click
    // there was one action. Its release is the button's too, so it is no click on a row.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton &&
        (m_lastPressOnButton || !actionAt(event->position().toPoint()).isNull())) {
        if (auto* delegate = qobject_cast<RowDelegate*>(itemDelegateForIndex(index)))
            delegate->cancelPress();
        m_buttonPress = true;
        update(index);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

RowAction RowListView::action(const QModelIndex& index, int id) const {
    const auto* delegate = qobject_cast<const RowDelegate*>(itemDelegateForIndex(index));
    if (!delegate || !index.isValid())
        return {};
    for (const RowAction& action : delegate->actions(rowOption(index), index))
        if (action.id == id)
            return action;
    return {};
}
