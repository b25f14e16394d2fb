#pragma once

#include "ui/gui/RowDelegate.h"

// A file row of the Files tab: the file's icon, its name over its size and date, "Open", show in
// the file manager, and remove.
class ProjectFileRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { open, show, remove };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
