#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a row of the recently-deleted list from BinListModel's roles: the kind's icon, the title
// over the detail line, the days left, "Restore" and the flat "Delete for good" button.
class BinRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { restore, purge };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout {
        QRect icon;
        QRect texts;
        QRect daysLeft;
        QList<RowAction> actions;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
