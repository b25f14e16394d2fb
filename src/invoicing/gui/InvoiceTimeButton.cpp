/*
 * Offers to bill an invoice's completed task time, and hides itself when TaskBilling finds none.
 * Refreshing, pressing and billing each ask TaskBilling anew instead of keeping entries from an
 * earlier step. A press goes through InvoiceTimeSheet::askCharge, whose callback leads to bill(),
 * either at once or after the question is answered.
 */
#include "invoicing/gui/InvoiceTimeButton.h"

#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/TaskBilling.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "store/core/Store.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

InvoiceTimeButton::InvoiceTimeButton(Store& store, const QUuid& invoiceId, QWidget* parent)
    : QPushButton(parent), m_store(store), m_invoiceId(invoiceId) {
    setToolTip(QStringLiteral(
        "Adds a line per completed task with its time notes. Non-billable time is listed at no "
        "charge."));
    setIcon(QIcon(Icons::tinted(QStringLiteral("checklist"), 14, Theme::accent(), devicePixelRatioF())));
    Ui::handCursor(this);
    connect(this, &QPushButton::clicked, this, &InvoiceTimeButton::press);
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

InvoiceTimeSheet* InvoiceTimeButton::sheet() const {
    return m_sheet;
}

void InvoiceTimeButton::refresh() {
    const auto time = TaskBilling::completedTimeFor(m_store.db(), m_invoiceId);
    m_applies = time.has_value();
    if (time)
        setText(TaskBilling::completedTimeLabel(time->entries));
    setVisible(m_applies);
}

void InvoiceTimeButton::press() {
    const auto time = TaskBilling::completedTimeFor(m_store.db(), m_invoiceId);
    // m_sheet is a QPointer, so it clears itself when the closed sheet is deleted; until then
    // another press opens no second question.
    if (!time || m_sheet)
        return;
    // When nothing needs asking, bill() has already run by the time this returns null.
    m_sheet = InvoiceTimeSheet::askCharge(m_store, time->projectId, time->entries, this,
                                          [this](bool charge) { bill(charge); });
}

void InvoiceTimeButton::bill(bool charge) {
    // Fetched again: the time may have changed while the question was open.
    const auto time = TaskBilling::completedTimeFor(m_store.db(), m_invoiceId);
    if (!time)
        return;
    InvoiceMakers::invoiceTime(m_store, time->projectId, time->entries, m_invoiceId, charge);
    Q_EMIT billed(charge);
}
