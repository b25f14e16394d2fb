#pragma once

#include "model/core/Expense.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class ExpenseSheet;
class NavModel;
class ProjectExpensesModel;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class RowListView;
class StatTile;
class Store;

// The Expenses tab of a project: what was spent and recharged, the expenses newest first, and
// the ticks that put rechargeable ones on a new or existing draft invoice of the project.
class ProjectExpensesView : public QWidget {
    Q_OBJECT
public:
    // `nav` opens invoice pages; without one, invoiceOpened() is all that happens.
    ProjectExpensesView(Store& store, const QUuid& projectId, NavModel* nav = nullptr,
                        QWidget* parent = nullptr);

    RowListView* list() const { return m_list; }
    ProjectExpensesModel* model() const { return m_model; }
    QList<StatTile*> tiles() const { return m_tiles; }
    QLabel* tickedLabel() const { return m_ticked; }
    QPushButton* addButton() const { return m_add; }
    QToolButton* invoiceButton() const { return m_invoice; }
    // The menu of "Invoice ticked expenses" as it would open now.
    QMenu* invoiceMenu() const { return m_invoiceMenu; }
    ExpenseSheet* sheet() const;

    void addExpense();
    void edit(const QUuid& expenseId);
    // The row's context menu, filled for that expense.
    QMenu* contextMenu(const QUuid& expenseId);
    // Puts the ticked expenses on a new invoice (none) or on the draft, then opens it.
    void bill(const std::optional<QUuid>& into);
    // Asks, then removes the expense and trashes its receipt.
    void remove(const QUuid& expenseId);

Q_SIGNALS:
    void invoiceOpened(const QUuid& invoiceId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshTicks();
    void fillInvoiceMenu();
    void rowClicked(const QModelIndex& index);
    void actionTriggered(const QModelIndex& index, int action);
    void openInvoice(const QUuid& invoiceId);
    std::optional<Expense> expense(const QUuid& id) const;

    Store& m_store;
    QUuid m_projectId;
    NavModel* m_nav;
    ProjectExpensesModel* m_model;
    QWidget* m_tileHost;
    QList<StatTile*> m_tiles;
    RowListView* m_list;
    QLabel* m_ticked;
    QPushButton* m_add;
    QToolButton* m_invoice;
    QMenu* m_invoiceMenu;
    QPointer<ExpenseSheet> m_sheet;
    QPoint m_released; // where the last click on the rows ended
};
