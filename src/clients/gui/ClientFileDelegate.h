#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a client file: its type icon, name over size and date, then its kind (a button that
// offers the kinds), "Open", "Show in Folder" and the bin.
class ClientFileDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { kind, open, reveal, remove };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
