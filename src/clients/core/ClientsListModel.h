#pragma once

#include "clients/core/ClientsFilter.h"
#include "model/core/Client.h"
#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/RecordList.h"
#include "model/core/RecordListModel.h"

#include <QSortFilterProxyModel>

class Store;

// The workspace's clients as a list, in stored order, with what a client row shows. The row's
// figures read the client's projects and invoices, so any change of those repaints the rows.
class ClientsListModel : public RecordListModel<Client> {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,         // also the display role
        SubtitleRole,     // industry and first contact, " · " between
        OpenProjectsRole, // "2 open projects", or empty
        OutstandingRole,  // what sent invoices still owe, or empty
        StatusRole,       // "Active", …
        StatusValueRole,  // the ClientStatus as int
        LogoRole,         // image bytes, empty without a logo
    };

    explicit ClientsListModel(Store& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Brings the rows up to date with the store (connected to its changes unless a screen
    // takes that over).
    void storeChanged();

private:
    Store& m_store;
    RecordList<Client> m_clients;
    RecordList<Project> m_projects;
    RecordList<Invoice> m_invoices;
    QString m_currency;
};

// The clients the filter lets through, by name (equal names in stored order).
class ClientsProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ClientsProxy(QObject* parent = nullptr);

    const ClientsFilter& filter() const { return m_filter; }
    void setFilter(const ClientsFilter& filter);
    QUuid idAt(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const ClientsListModel* clients() const;

    ClientsFilter m_filter;
};
