#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a ProjectRow from ProjectListModel's roles: number, name and priority over the client,
// budget type and due date; the folder button, the progress bar and percentage, and the status pill.
class ProjectRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { folder };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout {
        QRect texts;
        QRect bar;
        QRect percent;
        QPoint pill;
        QList<RowAction> actions;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
