#pragma once

#include <QStyledItemDelegate>

// The "Project" cell of the timesheet grid: the name (semibold on the total row) and, under it,
// the client in the caption font and the secondary colour.
class TimesheetProjectDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
