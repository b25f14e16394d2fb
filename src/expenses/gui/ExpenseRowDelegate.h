#pragma once

#include "ui/gui/RowDelegate.h"

// Paints one expense of a project's Expenses tab: the tick box, the title with its receipt
// control over the date, supplier and category, the cost (and tax paid), and the status: the
// invoice it is on, what it will be charged, or "Not recharged".
class ExpenseRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { tick, receipt };
    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout {
        QRect tickBox;
        QRect titleLine;
        QRect detailLine;
        QRect receipt;
        QRect amounts;
        QRect status;
        QList<RowAction> actions;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
