#pragma once

#include "invoicing/core/ReceivablesAging.h"

#include <QWidget>

// The body of the "Unpaid by age" card: five rows, each a bucket's label, how many invoices it
// holds and what they still owe. Read-only.
class AgingView : public QWidget {
    Q_OBJECT
public:
    AgingView(const QList<Invoice>& invoices, const QString& homeCurrency, const QDateTime& now,
              QWidget* parent = nullptr);

    const QList<ReceivablesAging::Bucket>& buckets() const { return m_buckets; }

private:
    QList<ReceivablesAging::Bucket> m_buckets;
};
