#pragma once

#include "projects/core/ProjectTab.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class NavModel;
class ProjectHeader;
class QAbstractButton;
class QButtonGroup;
class Store;

// The page of one project: its header, the tab segments with their live counts and the selected
// tab's content. Only the selected tab's view exists; switching starts the next one afresh.
class ProjectDetailView : public QWidget {
    Q_OBJECT
public:
    ProjectDetailView(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    ProjectTab tab() const { return m_tab; }
    void setTab(ProjectTab tab);
    ProjectHeader* header() const { return m_header; }
    QWidget* content() const { return m_content; }
    QList<QAbstractButton*> segments() const;

    // Makes the content of the Logins tab; the shell hands it over, so the page needs nothing
    // of where passwords are kept. Without one the tab is empty.
    using LoginsFactory = std::function<QWidget*(QWidget* parent)>;
    void setLoginsFactory(LoginsFactory factory);

private:
    void refresh();
    QWidget* makeContent(ProjectTab tab);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    ProjectTab m_tab;
    ProjectHeader* m_header;
    QButtonGroup* m_segments;
    QWidget* m_content = nullptr;
    LoginsFactory m_loginsFactory;
};
