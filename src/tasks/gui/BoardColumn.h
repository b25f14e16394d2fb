#pragma once

#include "model/core/TaskItem.h"

#include <QWidget>

class BoardCardDelegate;
class QLabel;
class QListView;
class Store;
class TaskBoard;
class TaskListModel;
class TaskListProxy;

// One status column of the task board: a header (dot, title, count and, in To do from two cards
// on, the hint that cards can be dragged up or down) over the column's cards. The column and its
// cards take dropped task ids.
class BoardColumn : public QWidget {
    Q_OBJECT
public:
    // 270 pixels wide where there is room; narrower, down to `minimumWidth`, so that the four
    // columns fit the window's first size before the board scrolls.
    static constexpr int width = 270;
    static constexpr int minimumWidth = 220;

    BoardColumn(Store& store, TaskBoard& board, TaskListModel* tasks, TaskStatus status,
                QWidget* parent = nullptr);

    TaskStatus status() const { return m_status; }
    TaskListProxy* proxy() const { return m_proxy; }
    QListView* list() const { return m_list; }
    BoardCardDelegate* delegate() const { return m_delegate; }
    QLabel* countLabel() const { return m_count; }
    QLabel* orderHint() const { return m_orderHint; }

    QSize sizeHint() const override { return {width, QWidget::sizeHint().height()}; }

    // What a drop of `text` does here: on the card with `before` (To do only) or on the column.
    void drop(const QString& text, const std::optional<QUuid>& before);

Q_SIGNALS:
    void editRequested(const TaskItem& task);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refreshHeader();
    void repaintNamed();
    void applyIcons();
    void showMenu(const QPoint& pos);

    Store& m_store;
    TaskBoard& m_board;
    TaskStatus m_status;
    TaskListProxy* m_proxy;
    QListView* m_list;
    BoardCardDelegate* m_delegate;
    QLabel* m_dot;
    QLabel* m_count;
    QLabel* m_orderHint = nullptr;
};
