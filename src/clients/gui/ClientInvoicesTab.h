#pragma once

#include <QUuid>
#include <QWidget>

class InvoiceListModel;
class InvoiceListProxy;
class NavModel;
class QModelIndex;
class RowListView;
class Store;

// The Invoices tab of a client page: every invoice of the client, void ones included, newest issue
// first (the same issue in stored order), drawn as the invoice rows without the client's name.
// Each row opens its invoice.
class ClientInvoicesTab : public QWidget {
    Q_OBJECT
public:
    ClientInvoicesTab(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    InvoiceListProxy* proxy() const { return m_proxy; }
    RowListView* list() const { return m_list; }
    void open(const QModelIndex& index);

private:
    NavModel& m_nav;
    InvoiceListModel* m_model;
    InvoiceListProxy* m_proxy;
    RowListView* m_list;
};
