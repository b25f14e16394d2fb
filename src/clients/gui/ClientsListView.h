#pragma once

#include "nav/gui/NewItemTarget.h"

#include <QWidget>

class ClientsListModel;
class ClientsProxy;
class EmptyResults;
class NavModel;
class QComboBox;
class QLineEdit;
class QToolButton;
class RowListView;
class PageTitle;
class Store;

// The Clients screen: the clients of one side of the archive, narrowed by a search and a
// status, by name; a click opens the client, the context menu archives or deletes it.
class ClientsListView : public QWidget, public NewItemTarget {
    Q_OBJECT
public:
    ClientsListView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    void runNewItem(NewKind kind) override;
    // Makes a client and opens it.
    void addClient();

    QLineEdit* searchField() const { return m_search; }
    QComboBox* statusPicker() const { return m_status; }
    QToolButton* archivedToggle() const { return m_archived; }
    RowListView* list() const { return m_list; }
    ClientsProxy* proxy() const { return m_proxy; }
    PageTitle* pageTitle() const { return m_title; }
    EmptyResults* emptyState() const { return m_empty; }
    // What the context menu of a row does.
    void toggleArchived(const QUuid& clientId);
    void deleteClient(const QUuid& clientId);

protected:
    void changeEvent(QEvent* event) override;

private:
    void filterChanged();
    void refreshEmptyState();
    void showMenu(const QPoint& at);

    Store& m_store;
    NavModel& m_nav;
    PageTitle* m_title;
    QLineEdit* m_search;
    QComboBox* m_status;
    QToolButton* m_archived;
    ClientsListModel* m_model;
    ClientsProxy* m_proxy;
    RowListView* m_list;
    EmptyResults* m_empty = nullptr;
};
