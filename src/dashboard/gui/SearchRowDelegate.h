#pragma once

#include "ui/gui/RowDelegate.h"

// Paints one search hit: the kind's symbol, the title over the subtitle, the kind's label at the
// right; on the accent colour with white text while highlighted.
class SearchRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 46; // 44 and the 2 between rows

    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
