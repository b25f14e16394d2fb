/*
 * Lists one client's projects by joining a filtered ProjectListModel to a RowListView that fills
 * the tab. ProjectRowDelegate draws the rows and is given the store and the navigation.
 */
#include "clients/gui/ClientProjectsTab.h"

#include "projects/core/ProjectListModel.h"
#include "projects/gui/ProjectRowDelegate.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/RowListView.h"

#include <QVBoxLayout>

ClientProjectsTab::ClientProjectsTab(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new ProjectListModel(store, false, this);
    ProjectFilter filter;
    filter.clientId = clientId;
    // With this off, projects that are no longer open stay in the list too.
    filter.openOnly = false;
    filter.dueOrder = false;
    m_model->setFilter(filter);
    m_list = new RowListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContentMargins(QMargins(16, 8, 16, 8));
    ProjectRowDelegate::install(m_list, store, nav);
    m_list->setModel(m_model);
    m_list->setEmptyState(new EmptyHint(QStringLiteral("No projects for this client yet.")));
    column->addWidget(m_list);
}
