#pragma once

#include <QUuid>
#include <QWidget>

class NavModel;
class ProjectListModel;
class RowListView;
class Store;

// The Projects tab of a client page: every project of the client, whatever its status, in the
// workspace's order, as project rows that open the project.
class ClientProjectsTab : public QWidget {
    Q_OBJECT
public:
    ClientProjectsTab(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    ProjectListModel* model() const { return m_model; }
    RowListView* list() const { return m_list; }

private:
    ProjectListModel* m_model;
    RowListView* m_list;
};
