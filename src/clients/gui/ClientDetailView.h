#pragma once

#include "clients/core/ClientTab.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class ClientHeader;
class NavModel;
class QButtonGroup;
class QVBoxLayout;
class Store;

// The content of a client's page: the header, the tab bar and the selected tab. Only the
// selected tab exists, so each tab starts afresh when it is chosen again.
class ClientDetailView : public QWidget {
    Q_OBJECT
public:
    ClientDetailView(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    ClientTab tab() const { return m_tab; }
    void setTab(ClientTab tab);
    QWidget* tabContent() const { return m_content; }
    ClientHeader* header() const { return m_header; }
    QButtonGroup* tabBar() const { return m_tabs; }

    // Makes the content of the Logins tab; the shell hands it over, so the page needs nothing
    // of where passwords are kept. Without one the tab is empty.
    using LoginsFactory = std::function<QWidget*(QWidget* parent)>;
    void setLoginsFactory(LoginsFactory factory);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeTab(ClientTab tab);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_clientId;
    ClientTab m_tab;
    ClientHeader* m_header;
    QButtonGroup* m_tabs;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    LoginsFactory m_loginsFactory;
};
