#pragma once

#include "ui/gui/RowDelegate.h"

#include <QHash>

class QListView;

// Paints a task's row from TaskListModel's roles: the done mark (a button that ticks the task
// done or opens it again), the title over the project and client, the status and priority pills
// and the due date. Over a grouped TaskListProxy, the first row of a group also carries the
// group's header.
class TaskRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { doneMark };

    using RowDelegate::RowDelegate;

    // Room kept free at the row's trailing end (the list's margin beside its scroll bar).
    void setTrailingInset(int inset) { m_trailingInset = inset; }

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The height of the group header above a row that opens its group (0 for other rows).
    static int headerHeight(const QStyleOptionViewItem& option, const QModelIndex& index);
    // Whether the point (in the list's viewport) falls on the group header above the row.
    static bool onHeader(const QListView* list, const QModelIndex& index, const QPoint& point);

private:
    struct Layout {
        QRect header;
        QRect texts;
        QList<std::pair<QPoint, int>> pills; // top left, index into the pill list
        QRect due;
        RowAction mark;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int m_trailingInset = 0;
    // Row and header heights by font: lists of thousands ask for every row's size.
    mutable QHash<QString, std::pair<int, int>> m_heights;
};
