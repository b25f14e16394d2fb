#pragma once

#include "nav/gui/NewItemTarget.h"
#include "model/core/Project.h"

#include <QWidget>

class ClientPicker;
class NavModel;
class ProjectListModel;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class RowListView;
class Store;
class AddMenu;

// The Projects screen: search, the "Open only" switch, the status and client filters, and the
// projects as rows, earliest due first. Creating, duplicating, re-statusing and binning projects
// start here.
class ProjectsListView : public QWidget, public NewItemTarget {
    Q_OBJECT
public:
    ProjectsListView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    void runNewItem(NewKind kind) override;

    // "Blank project" and the templates: the project is added for the chosen client and opened.
    void create(const Project& project);
    void duplicate(const QUuid& projectId);
    // Asks, then bins.
    void deleteProject(const QUuid& projectId);

    ProjectListModel* model() const { return m_model; }
    RowListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* openOnlyToggle() const { return m_openOnly; }
    QComboBox* statusPicker() const { return m_status; }
    ClientPicker* clientPicker() const { return m_client; }
    AddMenu* addMenu() const { return m_add; }
    QStackedWidget* emptyState() const { return m_empty; }

private:
    void filterEdited();
    void refreshEmptyState();
    void showContextMenu(const QPoint& at);

    Store& m_store;
    NavModel& m_nav;
    ProjectListModel* m_model = nullptr;
    RowListView* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_openOnly = nullptr;
    QComboBox* m_status = nullptr;
    ClientPicker* m_client = nullptr;
    AddMenu* m_add = nullptr;
    QStackedWidget* m_empty = nullptr;
};
