/*
 * Shows the tasks of one status as a column of cards and takes cards dropped on it. Tasks flow
 * from the given TaskListModel through the column's own TaskListProxy into CardList, which
 * BoardCardDelegate paints; the header follows the proxy's signals. A drag carries its card as
 * text, and drops on the list and on the column around it both end in BoardColumn::drop, which
 * hands that text to TaskActions with the store. Which column is highlighted is state of the
 * TaskBoard, while the marked card is held by the column's delegate.
 */
#include "tasks/gui/BoardColumn.h"

#include "store/core/Store.h"
#include "tasks/core/TaskActions.h"
#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/core/TaskRules.h"
#include "tasks/gui/BoardCardDelegate.h"
#include "tasks/gui/TaskBoard.h"
#include "tasks/gui/TaskColors.h"
#include "tasks/gui/TaskContextMenu.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int dropRoom = 40; // below the last card

// The cards of a column: drags a card out as its id, and passes drops on to the column, naming
// the card a drop lands on.
class CardList : public RowListView {
public:
    CardList(BoardColumn& column, TaskBoard& board) : RowListView(&column), m_column(column), m_board(board) {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        // The column's own background shows through.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Ui::handCursor(viewport());
    }

protected:
    // Remembers what was pressed for mouseMoveEvent; a press on empty space or with another button
    // leaves m_pressed invalid, so no drag can start from it.
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
        m_pressPos = event->position().toPoint();
        m_dragged = false;
        RowListView::mousePressEvent(event);
    }

    // Starts the drag itself once the pointer has gone far enough: with a drag distance of 10, a
    // move of 6 across and 5 down makes 11 and is enough.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed.isValid() || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressPos).manhattanLength() <
                QApplication::startDragDistance()) {
            RowListView::mouseMoveEvent(event);
            return;
        }
        const QModelIndex index = m_pressed;
        // Cleared before exec, which runs until the drag ends, so a further move cannot start a
        // second one.
        m_pressed = QModelIndex();
        auto* drag = new QDrag(this);
        drag->setMimeData(model()->mimeData({index}));
        const QRect card = BoardCardDelegate::cardRect(visualRect(index));
        drag->setPixmap(viewport()->grab(card));
        drag->setHotSpot(m_pressPos - card.topLeft());
        m_dragged = true;
        // The result is not used: the move is made by the drop through the store, and no row is
        // removed here.
        drag->exec(Qt::MoveAction);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        m_pressed = QModelIndex();
        // The release that ends a drag comes after the drop, once the drag is over: it is no click
        // on the card the drop brought under the pointer.
        if (std::exchange(m_dragged, false) && event->button() == Qt::LeftButton) {
            // The base class does not see this release, so the state left from the press is reset
            // here.
            setState(NoState);
            return;
        }
        RowListView::mouseReleaseEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }

    // Accepts a drag with any text and does not look at what it says; the text is read in
    // dropEvent.
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!event->mimeData()->hasText())
            return event->ignore();
        m_board.setTargeted(m_column.status());
        markCard(event->position().toPoint());
        event->acceptProposedAction();
    }

    void dragLeaveEvent(QDragLeaveEvent*) override {
        setMarked(std::nullopt);
        if (m_board.targeted() == m_column.status())
            m_board.setTargeted(std::nullopt);
    }

    // The card is looked up before drop changes the rows, and the marker is cleared here because
    // no leave event follows a drop.
    void dropEvent(QDropEvent* event) override {
        const auto before = cardAt(event->position().toPoint());
        setMarked(std::nullopt);
        m_column.drop(event->mimeData()->text(), before);
        event->acceptProposedAction();
    }

private:
    // The To-do card under the point; a drop elsewhere is a drop on the column.
    std::optional<QUuid> cardAt(const QPoint& point) const {
        // Only the To-do column has a manual order, so elsewhere no card is marked and a drop goes
        // to the column as a whole.
        if (m_column.status() != TaskStatus::todo)
            return std::nullopt;
        // A row includes the gap above its card, so a point in that gap gives the card below it.
        const QModelIndex index = indexAt(point);
        if (!index.isValid())
            return std::nullopt;
        return index.data(TaskListModel::IdRole).toUuid();
    }

    void markCard(const QPoint& point) { setMarked(cardAt(point)); }

    void setMarked(const std::optional<QUuid>& id) {
        BoardCardDelegate* delegate = m_column.delegate();
        if (delegate->dropBefore() == id)
            return;
        delegate->setDropBefore(id);
        viewport()->update();
    }

    BoardColumn& m_column;
    TaskBoard& m_board;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    bool m_dragged = false; // since the last press
};
} // namespace

BoardColumn::BoardColumn(Store& store, TaskBoard& board, TaskListModel* tasks, TaskStatus status,
                         QWidget* parent)
    : QWidget(parent), m_store(store), m_board(board), m_status(status) {
    setMinimumWidth(minimumWidth);
    setMaximumWidth(width);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAcceptDrops(true);
    setAccessibleName(TaskRules::statusLabel(status));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    // Comes to 0: the first card's row already brings 8 of space above it.
    column->setSpacing(8 - BoardCardDelegate::gap);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_dot = new QLabel(this);
    m_dot->setFixedSize(8, 8);
    header->addWidget(m_dot);
    auto* title = new QLabel(TaskRules::statusLabel(status), this);
    title->setFont(Theme::font(Theme::TextStyle::headline, font()));
    header->addWidget(title);
    m_count = new QLabel(this);
    m_count->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_count);
    header->addStretch(1);
    if (status == TaskStatus::todo) {
        m_orderHint = new QLabel(this);
        m_orderHint->setToolTip(QStringLiteral("Drag cards up or down to set their priority"));
        header->addWidget(m_orderHint);
    }
    column->addLayout(header);

    // Status and board order are set before the source model, so the first rows it maps already
    // follow them.
    m_proxy = new TaskListProxy(this);
    m_proxy->setStatus(status);
    m_proxy->setBoardOrder(status == TaskStatus::todo);
    m_proxy->setSourceModel(tasks);

    auto* list = new CardList(*this, board);
    m_list = list;
    m_delegate = new BoardCardDelegate(list);
    list->setItemDelegate(m_delegate);
    list->setModel(m_proxy);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(list, 1);
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT editRequested(m_proxy->task(index.row()));
    });
    connect(list, &QWidget::customContextMenuRequested, this, &BoardColumn::showMenu);
    connect(tasks, &TaskListModel::namesChanged, this, &BoardColumn::repaintNamed);
    // Room below the last card to drop on.
    list->setContentMargins(QMargins(0, 0, 0, dropRoom));

    // Both signals have the same signature, so one array can hold them. The proxy already has its
    // source by now, which is why refreshHeader is also called once below.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &BoardColumn::refreshHeader);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &BoardColumn::refreshHeader);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &BoardColumn::refreshHeader);
    refreshHeader();
    applyIcons();
}

// Reads lastChange, so it must run while the change that renamed something is still the store's
// latest.
void BoardColumn::repaintNamed() {
    // Cards name their project only: those shown whose project changed repaint, and a rename
    // elsewhere costs the column nothing.
    const StoreChange& change = m_store.lastChange();
    QWidget* viewport = m_list->viewport();
    if (change.wholesale) {
        viewport->update();
        return;
    }
    const QRect shown = viewport->rect();
    // Walks down from the topmost visible card and stops at the first one outside the viewport, so
    // a long column costs only what is on screen. An empty list gives an invalid index and no
    // pass.
    for (QModelIndex index = m_list->indexAt(QPoint(1, 0)); index.isValid();
         index = m_proxy->index(index.row() + 1, 0)) {
        const QRect card = m_list->visualRect(index);
        if (!card.intersects(shown))
            break;
        const std::optional<QUuid>& project = m_proxy->task(index.row()).projectId;
        if (project && change.touchesRecord(*project))
            viewport->update(card);
    }
}

void BoardColumn::refreshHeader() {
    m_count->setText(QString::number(m_proxy->rowCount()));
    if (m_orderHint)
        m_orderHint->setVisible(m_proxy->rowCount() >= 2);
}

void BoardColumn::applyIcons() {
    // At a pixel ratio of 2 this is 16 by 16 pixels, still drawn in coordinates of 8 by 8.
    QPixmap dot(QSize(8, 8) * devicePixelRatioF());
    dot.setDevicePixelRatio(devicePixelRatioF());
    dot.fill(Qt::transparent);
    {
        // The painter ends with this block, before the pixmap is given to the label.
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TaskColors::status(m_status, palette()));
        painter.drawEllipse(QRectF(0, 0, 8, 8));
    }
    m_dot->setPixmap(dot);
    if (m_orderHint)
        m_orderHint->setPixmap(Icons::tinted(QStringLiteral("arrow.up.arrow.down"), 12,
                                             Theme::secondary(palette()), devicePixelRatioF()));
}

// The icons carry their colours in their pixels, so a new palette needs them drawn again.
void BoardColumn::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
    QWidget::changeEvent(event);
}

void BoardColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill = m_board.targeted() == m_status
                            ? Theme::withOpacity(Theme::accent(), 0.12)
                            : Theme::withOpacity(Theme::secondary(palette()), 0.06);
    Theme::paintRounded(painter, rect(), 10, fill);
}

// CardList names a card only in the To-do column, so that branch needs no status. The visible
// To-do tasks are read before the action changes the store.
void BoardColumn::drop(const QString& text, const std::optional<QUuid>& before) {
    m_board.setTargeted(std::nullopt);
    const QList<TaskItem> todo = m_board.visibleTodo();
    if (before)
        TaskActions::dropOnCard(m_store, text, *before, todo);
    else
        TaskActions::dropOnColumn(m_store, text, m_status, todo);
}

void BoardColumn::showMenu(const QPoint& pos) {
    const QModelIndex index = m_list->indexAt(pos);
    if (!index.isValid())
        return;
    auto* menu = new TaskContextMenu(
        m_store, m_proxy->task(index.row()), [this](const TaskItem& task) { Q_EMIT editRequested(task); },
        this);
    // popup returns at once, so the menu must delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(pos));
}

// This and the handlers below cover the header and the margins; over the cards CardList takes the
// drag. No card is named here, so even in To-do a drop counts as one on the column.
void BoardColumn::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void BoardColumn::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText())
        return event->ignore();
    m_board.setTargeted(m_status);
    event->acceptProposedAction();
}

void BoardColumn::dragLeaveEvent(QDragLeaveEvent*) {
    // A drag that has already entered the next column keeps that one highlighted.
    if (m_board.targeted() == m_status)
        m_board.setTargeted(std::nullopt);
}

void BoardColumn::dropEvent(QDropEvent* event) {
    drop(event->mimeData()->text(), std::nullopt);
    event->acceptProposedAction();
}
