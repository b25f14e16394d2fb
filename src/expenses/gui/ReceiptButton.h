#pragma once

#include "model/core/Expense.h"

#include <QWidget>

class AppLink;
class QToolButton;
class Store;

// The receipt control of one expense: "Attach…" while it has none, else a paperclip that opens
// the stored file.
class ReceiptButton : public QWidget {
    Q_OBJECT
public:
    ReceiptButton(Store& store, const QUuid& projectId, const Expense& expense, QWidget* parent = nullptr);

    AppLink* attachLink() const { return m_attach; }
    QToolButton* openButton() const { return m_open; }

private:
    Store& m_store;
    QUuid m_projectId;
    Expense m_expense;
    AppLink* m_attach = nullptr;
    QToolButton* m_open = nullptr;
};
