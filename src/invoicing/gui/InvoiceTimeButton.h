#pragma once

#include <QPointer>
#include <QPushButton>
#include <QUuid>

class InvoiceTimeSheet;
class Store;

// "Add completed task time (…)" on a draft invoice: bills its project's unbilled time of done
// tasks into that invoice, first asking for an hourly rate or about an agreed price where the
// project needs it. Hidden while there is nothing to bill (no project, not a draft, no time).
class InvoiceTimeButton : public QPushButton {
    Q_OBJECT
public:
    InvoiceTimeButton(Store& store, const QUuid& invoiceId, QWidget* parent = nullptr);

    // Whether the button has something to bill now.
    bool applies() const { return m_applies; }
    // The open question, if any.
    InvoiceTimeSheet* sheet() const;
    void press();

Q_SIGNALS:
    // The time was billed (or found billed already) with this charge answer.
    void billed(bool charge);

private:
    void refresh();
    void bill(bool charge);

    Store& m_store;
    QUuid m_invoiceId;
    bool m_applies = false;
    QPointer<InvoiceTimeSheet> m_sheet;
};
