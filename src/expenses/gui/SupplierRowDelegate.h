#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a saved supplier: the initials badge, the name over the contact line, and this year's
// and all spending at the trailing edge. The whole row is the button.
class SupplierRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
