#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a TextRowsModel row: an optional symbol, the title with its detail and link beside it,
// a trailing text, and the body wrapped under them. The link is the row's one button.
class TextRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { link };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout {
        QRect symbol, title, detail, link, trailing, body;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
