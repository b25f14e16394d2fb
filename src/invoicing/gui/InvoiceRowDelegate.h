#pragma once

#include "model/core/Invoice.h"
#include "ui/gui/RowDelegate.h"

// Paints one invoice as a row from InvoiceListModel's roles (any model giving those roles): the
// number (and the client's name when `showClient`), the issue and due dates with the lateness,
// the recurring mark, the total with what is still due, and the status pill. Rows only show;
// the list around them opens and offers menus.
class InvoiceRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    explicit InvoiceRowDelegate(bool showClient, QObject* parent = nullptr);

    bool showClient() const { return m_showClient; }

    // The status colours shared with the invoice page's pill.
    static QColor statusColor(InvoiceStatus status, const QPalette& palette);

    QList<RowAction> actions(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Layout {
        QRect texts;
        QRect recurring; // empty when not from a recurring invoice
        QRect amounts;
        QRect pill;
    };
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool m_showClient;
};
