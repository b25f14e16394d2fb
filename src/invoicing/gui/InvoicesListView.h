#pragma once

#include "nav/gui/NewItemTarget.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class ClientPicker;
class InvoiceListModel;
class InvoiceListProxy;
class InvoiceRowDelegate;
class NavModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class RowListView;
class Store;

// The Invoices screen: every invoice newest first, narrowed by status, client and a search; new
// and duplicated drafts open at once; a footer sums what the shown invoices are worth and owe.
class InvoicesListView : public QWidget, public NewItemTarget {
    Q_OBJECT
public:
    InvoicesListView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    void runNewItem(NewKind kind) override;
    void newInvoice();
    void duplicate(const QUuid& id);
    // The row's context menu: "Duplicate", and "Delete draft" for drafts.
    QMenu* contextMenu(const QUuid& id);

    QToolButton* addButton() const { return m_add; }
    QComboBox* statusPicker() const { return m_status; }
    ClientPicker* clientPicker() const { return m_client; }
    QLineEdit* searchField() const { return m_search; }
    RowListView* list() const { return m_list; }
    InvoiceListModel* model() const { return m_model; }
    InvoiceListProxy* proxy() const { return m_proxy; }
    QString footerText() const;

private:
    void refreshShown();
    void open(const QModelIndex& index);

    Store& m_store;
    NavModel& m_nav;
    QToolButton* m_add = nullptr;
    QComboBox* m_status = nullptr;
    ClientPicker* m_client = nullptr;
    QLineEdit* m_search = nullptr;
    InvoiceListModel* m_model = nullptr;
    InvoiceListProxy* m_proxy = nullptr;
    RowListView* m_list = nullptr;
    QLabel* m_footer = nullptr;
    // Whether the empty state shown is the one for a workspace with invoices; none shown yet.
    std::optional<bool> m_emptyStateForInvoices;
};
