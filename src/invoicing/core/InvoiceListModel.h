#pragma once

#include "invoicing/core/InvoiceList.h"
#include "model/core/RecordListModel.h"
#include "model/core/RecordMemo.h"

#include <QSortFilterProxyModel>

#include <memory>

class Store;

// Every invoice of the workspace as a list, newest first (InvoiceList::ordered), with the texts
// an invoice row shows. It follows the store: an edit elsewhere costs one pointer comparison;
// an edit of invoices tells views the rows that came, went or changed. An InvoiceListProxy picks
// the rows a filter keeps.
class InvoiceListModel : public RecordListModel<Invoice> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NumberRole,      // also the display role
        ClientNameRole,  // InvoiceList::ClientNames
        DateLineRole,    // InvoiceList::dateLine
        TotalRole,       // InvoiceList::totalText
        BalanceDueRole,  // InvoiceList::balanceDueText, empty when none
        StatusRole,      // InvoiceStatus as int
        StatusLabelRole, // label(InvoiceStatus)
        OverdueRole,     // Overdue::isOverdue
        RecurringRole,   // made from a recurring invoice
    };

    explicit InvoiceListModel(Store& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QString clientName(int row) const;
    int rowOf(const QUuid& id) const { return int(records().indexOfId(id)); }
    Store& store() const { return m_store; }
    // The footer's figures of the invoice in `row`.
    const InvoiceList::FooterSums::Amounts& amounts(int row) const { return m_amounts.at(row); }

Q_SIGNALS:
    // The workspace changed in a way that may change which rows a filter keeps (a client's
    // name, the day, the invoices).
    void refreshed();

public:
    // Brings the rows up to date with the store (connected to its changes unless a screen
    // takes that over).
    void storeChanged();

private:
    // The shown order with edited invoices swapped in, when no edit moved one; else false.
    bool keepsOrder(const RecordList<Invoice>& invoices, RecordList<Invoice>& order) const;

    Store& m_store;
    RecordList<Invoice> m_invoices; // the store's list as last seen, for the cheap "unchanged" test
    RecordList<Client> m_clients;
    std::unique_ptr<InvoiceList::ClientNames> m_names;
    RecordMemo<Invoice, InvoiceList::FooterSums::Amounts> m_amounts; // per row
};

// The rows of an InvoiceListModel that a filter keeps, in the model's order.
class InvoiceListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit InvoiceListProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    const InvoiceFilter& filter() const { return m_filter; }
    void setFilter(const InvoiceFilter& filter);
    void setStatus(const std::optional<InvoiceStatus>& status);
    void setClientId(const std::optional<QUuid>& clientId);
    void setSearch(const QString& search);

    // The invoices shown, in order.
    QList<Invoice> shown() const;
    // The footer of the invoices shown, summed without copying them.
    InvoiceList::Footer footer(const Settings& settings) const;
    QUuid idAt(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    InvoiceListModel* invoices() const;

    InvoiceFilter m_filter;
};
