/*
 * Shows the projects as a filtered list and starts the actions on them. The controls in the bar
 * are the source of the filter: an edit to one of them runs filterEdited(), which reads them all
 * and gives the model a fresh ProjectFilter. Store changes come in through ShownChanges, which
 * passes them to the model and then picks the fitting empty page. Blank projects, templates and
 * the new-item command all go through create(), which also opens the result.
 */
#include "projects/gui/ProjectsListView.h"

#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectListModel.h"
#include "projects/core/ProjectMaking.h"
#include "projects/core/ProjectTemplate.h"
#include "projects/core/ProjectWords.h"
#include "projects/gui/ProjectColors.h"
#include "projects/gui/ProjectRowDelegate.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/AddMenu.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/EmptyResults.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ListScreenFrame.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Controls get their starting values before their signals are connected. Connected earlier,
// setting them would run filterEdited() while the model and the empty pages are still null.
ProjectsListView::ProjectsListView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    setWindowTitle(QStringLiteral("Projects"));
    ProjectFilter initial;
    // The environment sets the starting filter and nothing more; the status picker can change it
    // afterwards.
    initial.status = ProjectFilter::statusFromEnvironment(environmentValue("PROJECT_STATUS"));

    m_add = new AddMenu(QStringLiteral("New project"), this);
    m_add->itemsMenu()->addAction(QStringLiteral("Blank project"), this, [this] { create(ProjectMaking::blank()); });
    m_add->itemsMenu()->addSeparator();
    // The make function is copied into the action, so it does not depend on the loop's reference.
    // It runs on the click, giving a new project for each choice.
    for (const ProjectTemplate& projectTemplate : ProjectTemplate::all())
        m_add->itemsMenu()->addAction(projectTemplate.name, this,
                                      [this, make = projectTemplate.make] { create(make()); });
    ListScreenFrame frame(this, QStringLiteral("Projects"), m_add);

    m_openOnly = new QToolButton(this);
    m_openOnly->setText(QStringLiteral("Open only"));
    m_openOnly->setCheckable(true);
    m_openOnly->setChecked(initial.openOnly);
    m_openOnly->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_openOnly->setIcon(ProjectColors::symbol(QStringLiteral("line.3.horizontal.decrease.circle")));
    frame.addToBar(m_openOnly);

    m_status = new QComboBox(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setToolTip(QStringLiteral("Status"));
    // -1 stands for "no status", because the real entries carry their enum value; filterEdited()
    // tells them apart by the sign.
    m_status->addItem(QStringLiteral("All statuses"), -1);
    for (ProjectStatus status : allCases<ProjectStatus>())
        m_status->addItem(ProjectWords::status(status), int(status));
    // Without a starting status, index 0 selects "All statuses", the entry added first.
    m_status->setCurrentIndex(initial.status ? m_status->findData(int(*initial.status)) : 0);
    frame.addToBar(m_status);

    m_client = new ClientPicker(store, QStringLiteral("Client"), std::nullopt, QStringLiteral("All clients"), this);
    m_client->setToolTip(QStringLiteral("Client"));
    frame.addToBar(m_client);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search projects"));
    m_search->setAccessibleName(QStringLiteral("Search projects"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(200);
    frame.addToBar(m_search);

    m_model = new ProjectListModel(store, true, this);
    // Set before the view gets the model, so the list starts out filtered.
    m_model->setFilter(initial);
    m_list = frame.addList();
    ProjectRowDelegate::install(m_list, store, nav);
    m_list->setModel(m_model);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &ProjectsListView::showContextMenu);

    // Both empty states; the one that fits is shown while the list has no rows.
    m_empty = new QStackedWidget;
    auto* noOpen = new QWidget(m_empty);
    auto* noOpenColumn = new QVBoxLayout(noOpen);
    noOpenColumn->addWidget(new ContentUnavailableView(QStringLiteral("No open projects"), QStringLiteral("folder"),
                                                       QStringLiteral("Completed and cancelled projects are hidden."),
                                                       noOpen));
    auto* showAll = new QPushButton(QStringLiteral("Show all projects"), noOpen);
    connect(showAll, &QPushButton::clicked, this, [this] {
        // Unchecking emits toggled, which already runs filterEdited(). The direct call covers a
        // switch that was off before, where toggled stays silent.
        m_openOnly->setChecked(false);
        filterEdited();
    });
    noOpenColumn->addWidget(showAll, 0, Qt::AlignHCenter);
    noOpenColumn->addStretch(1);
    // The order of the three pages is fixed by the filter's emptyState(): refreshEmptyState() uses
    // its number as the page index, so this page must stay 0 and the two EmptyResults 1 and 2.
    m_empty->addWidget(noOpen);
    m_empty->addWidget(new EmptyResults(QStringLiteral("projects"), QStringLiteral("folder"), true,
                                        QStringLiteral("Create one with the + button."), m_empty));
    m_empty->addWidget(new EmptyResults(QStringLiteral("projects"), QStringLiteral("folder"), false,
                                        QStringLiteral("Create one with the + button."), m_empty));
    m_list->setEmptyState(m_empty);

    connect(m_search, &QLineEdit::textChanged, this, &ProjectsListView::filterEdited);
    connect(m_openOnly, &QToolButton::toggled, this, &ProjectsListView::filterEdited);
    connect(m_status, &QComboBox::currentIndexChanged, this, &ProjectsListView::filterEdited);
    connect(m_client, &ClientPicker::selectionEdited, this, &ProjectsListView::filterEdited);
    // Out of sight the list waits, and catches up when shown.
    ShownChanges::takeOver(store, m_model);
    // The empty page is chosen again after each change handled here, since a change in the store
    // can alter which page fits while the filter stays the same.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange& change) {
        m_model->follow(change);
        refreshEmptyState();
    });
    // The starting values were set without signals, so this call brings the switch's enabled
    // state, its tooltip and the empty page into line with them.
    filterEdited();
}

// Builds the filter from scratch, so nothing from an earlier one can linger.
void ProjectsListView::filterEdited() {
    ProjectFilter filter;
    filter.search = m_search->text();
    const int status = m_status->currentData().toInt();
    // For "All statuses" the value is -1 and filter.status stays empty; casting it would make a
    // status that does not exist.
    if (status >= 0)
        filter.status = ProjectStatus(status);
    filter.clientId = m_client->selection();
    filter.openOnly = m_openOnly->isChecked();
    // A chosen status disables the switch but leaves its check mark alone, so going back to "All
    // statuses" brings the earlier setting back into use.
    m_openOnly->setEnabled(!filter.status);
    m_openOnly->setToolTip(filter.status ? QStringLiteral("Not used while a status is chosen")
                                         : QStringLiteral("Hide completed and cancelled projects"));
    m_model->setFilter(filter);
    refreshEmptyState();
}

void ProjectsListView::refreshEmptyState() {
    m_empty->setCurrentIndex(int(m_model->filter().emptyState(m_store.db())));
}

void ProjectsListView::runNewItem(NewKind kind) {
    // Other kinds of new item are ignored.
    if (kind == NewKind::project)
        create(ProjectMaking::blank());
}

// The client picker's current choice is passed along, so a project made while the list is filtered
// to a client is made for that client. The route needs the new id, so creation comes first.
void ProjectsListView::create(const Project& project) {
    const QUuid id = ProjectMaking::create(m_store, project, m_client->selection());
    m_nav.navigate(Route::project(id));
}

// Unlike create(), this stays on the list and does not open the copy.
void ProjectsListView::duplicate(const QUuid& projectId) {
    ProjectMaking::duplicate(m_store, projectId);
}

void ProjectsListView::deleteProject(const QUuid& projectId) {
    // The pointer is used for the name in the question and no further. The answer can take a while
    // and the store may change meanwhile, so the deletion goes by id.
    const Project* project = m_store.db().projects.byId(projectId);
    if (!project)
        return;
    if (Ui::confirm(
            this, QStringLiteral("Delete ") + Fmt::named(project->name) + QStringLiteral("?"),
            QStringLiteral("It goes to Recently deleted for 30 days, with its files, so you can restore it."),
            QStringLiteral("Delete")))
        Bin::binProject(m_store, projectId);
}

void ProjectsListView::showContextMenu(const QPoint& at) {
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    // The id is read before the menu opens, because the index may no longer point to the same row
    // by the time an action is chosen. Each action captures the id, not the index.
    const QUuid id = index.data(ProjectListModel::IdRole).toUuid();
    QMenu menu(this);
    QMenu* status = menu.addMenu(QStringLiteral("Status"));
    for (ProjectStatus each : allCases<ProjectStatus>())
        status->addAction(ProjectWords::status(each), this,
                          [this, id, each] { ProjectMaking::setStatus(m_store, id, each); });
    menu.addAction(QStringLiteral("Duplicate"), this, [this, id] { duplicate(id); });
    menu.addAction(QStringLiteral("Delete\u2026"), this, [this, id] { deleteProject(id); });
    // The position arrives in the coordinates of the viewport, not of the list widget, so it is
    // the viewport that maps it to the screen.
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
