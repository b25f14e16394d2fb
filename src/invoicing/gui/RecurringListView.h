#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class NavModel;
class QAbstractButton;
class QMenu;
class RecurringListModel;
class RowListView;
class Store;

// The Recurring screen: every recurring invoice template by next date, a button that makes a
// new one and opens it, and "Create due invoices", which makes the due drafts at once and says
// what happened (and which templates still need a client and a price).
class RecurringListView : public QWidget {
    Q_OBJECT
public:
    RecurringListView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    RecurringListModel* model() const { return m_model; }
    RowListView* list() const { return m_list; }
    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* createDueButton() const { return m_createDue; }

    void addTemplate();
    // Runs the generation and shows its message in an alert; returns the message.
    QString createDueInvoices();
    // The row's context menu ("Pause"/"Resume", "Delete"); the caller owns it.
    QMenu* menuFor(const QUuid& id);

private:
    Store& m_store;
    NavModel& m_nav;
    RecurringListModel* m_model;
    RowListView* m_list;
    QAbstractButton* m_add;
    QAbstractButton* m_createDue;
};
