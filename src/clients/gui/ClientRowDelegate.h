#pragma once

#include "model/core/Client.h"
#include "ui/gui/RowDelegate.h"

// Paints a client row from ClientsListModel's roles: logo, name over industry and first contact,
// then open projects, what is owed (orange) and the status pill.
class ClientRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    // The colour of a status, as its pill shows it.
    static QColor statusColor(ClientStatus status, const QPalette& palette);
    static QColor owedColor(const QPalette& palette);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
