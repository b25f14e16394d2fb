#pragma once

#include "ui/gui/RowDelegate.h"

class NavModel;
class RowListView;
class Store;

// Paints a ProjectRow from ProjectListModel's roles: number, name and priority over the client,
// budget type and due date; the folder button, the progress bar and percentage, and the status pill.
class ProjectRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { folder };

    using RowDelegate::RowDelegate;

    // Paints the list's rows; a click on a row opens its project, one on its folder button opens
    // the folder.
    static ProjectRowDelegate* install(RowListView* list, Store& store, NavModel& nav);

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
