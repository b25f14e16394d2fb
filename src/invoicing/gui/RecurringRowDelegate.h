#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a row of the recurring list from RecurringListModel's roles: the title over the
// caption, the amount, and an "Active" or "Paused" pill.
class RecurringRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
