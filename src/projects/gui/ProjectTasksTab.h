#pragma once

#include <QUuid>
#include <QWidget>

class QListView;
class QStandardItemModel;
class EmptyHint;
class Store;

// The Tasks tab: the project's tasks grouped by status, in the task list's order.
class ProjectTasksTab : public QWidget {
    Q_OBJECT
public:
    ProjectTasksTab(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    QStandardItemModel* model() const { return m_model; }
    EmptyHint* hint() const { return m_hint; }

private:
    void refresh();

    Store& m_store;
    QUuid m_projectId;
    QStandardItemModel* m_model;
    QListView* m_list;
    EmptyHint* m_hint;
};
