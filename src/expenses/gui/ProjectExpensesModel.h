#pragma once

#include "model/core/Expense.h"
#include "model/core/RecordListModel.h"

#include <QSet>

class Store;

// One project's expenses, newest first, with the texts an expense row shows and the ticks the
// tab holds while it lives.
class ProjectExpensesModel : public RecordListModel<Expense> {
    Q_OBJECT
public:
    // Rereads the project's expenses; its view calls it on a change.
    void refresh();
    enum Status { billed, toRecharge, notRecharged };
    enum Role {
        TitleRole = Qt::UserRole + 1, // description, else category (also the display role)
        DetailRole,                   // date · supplier · category
        CostRole,                     // the cost as money
        VatPaidRole,                  // "+ £1.50 VAT paid", or empty
        StatusRole,                   // Status
        StatusTextRole,               // "On INV-0001", "To recharge", "Disbursement", "Not recharged"
        ChargeRole,                   // "Charge £11.00" for an expense still to recharge
        ReceiptRole,                  // the receipt's name, or empty
        ShowsReceiptRole,             // whether the row shows a receipt control
        TickableRole,
        TickHelpRole,
        IdRole,
    };

    ProjectExpensesModel(Store& store, const QUuid& projectId, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QUuid& projectId() const { return m_projectId; }
    const QSet<QUuid>& chosen() const { return m_chosen; }
    void setChosen(const QSet<QUuid>& chosen);
    void toggle(const QUuid& id);
    int rowOf(const QUuid& id) const;

Q_SIGNALS:
    void chosenChanged();

private:
    Store& m_store;
    QUuid m_projectId;
    QSet<QUuid> m_chosen;
};
