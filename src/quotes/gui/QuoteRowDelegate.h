#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a quote's row from QuoteListModel's roles: the number and client over the dates, the
// amount, and the status pill in a column of its own.
class QuoteRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
