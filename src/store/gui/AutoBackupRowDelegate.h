#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a row of the restore sheet's list from AutoBackupListModel's roles: the day over what
// the copy holds, and "Restore…".
class AutoBackupRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum Action { restore };

    using RowDelegate::RowDelegate;

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
