#pragma once

#include "ui/gui/RowDelegate.h"

// Paints a DashboardRow on one line, as its card lays it out: a deadline (the date in an 80-pixel
// column, red when past, then the label), an overdue invoice (number, client, then the lateness in
// red and the balance at the right) or a project waiting on its client (name, client, then the
// number of items at the right).
class DashboardRowDelegate : public RowDelegate {
    Q_OBJECT
public:
    enum class Kind { deadline, overdueInvoice, waitingProject };

    explicit DashboardRowDelegate(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Kind m_kind;
};
