/*
 * Builds a project's page and swaps its lower part when a tab is chosen. A segment click leads to
 * setTab(), which makes the new view, puts it in the old one's place and calls refresh() to update
 * the segments. Store changes reach refresh() alone, so they renew the segment texts and leave the
 * open view in place. m_tab is the one record of the selected tab, and the segments' checked state
 * is derived from it.
 */
#include "projects/gui/ProjectDetailView.h"

#include "expenses/gui/ProjectExpensesView.h"
#include "projects/gui/MilestonesEditor.h"
#include "projects/gui/PaymentScheduleEditor.h"
#include "projects/gui/ProjectBriefForm.h"
#include "projects/gui/ProjectFilesView.h"
#include "projects/gui/ProjectHeader.h"
#include "projects/gui/ProjectTasksTab.h"
#include "projects/gui/ProjectTimeView.h"
#include "projects/gui/RequirementsEditor.h"
#include "store/core/Store.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/Divider.h"
#include "ui/gui/SegmentKeys.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

ProjectDetailView::ProjectDetailView(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId),
      m_tab(ProjectTabs::initial(environmentValue("PROJECT_TAB"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ProjectHeader(store, nav, projectId, this);
    column->addWidget(m_header);

    auto* segmentsRow = new QHBoxLayout;
    segmentsRow->setContentsMargins(16, 0, 16, 8);
    segmentsRow->setSpacing(0);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    for (ProjectTab tab : ProjectTabs::all()) {
        auto* segment = new QToolButton(this);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The tab's number serves as the button's id; the click handler casts it back and
        // refresh() finds the segment by it.
        m_segments->addButton(segment, int(tab));
        segmentsRow->addWidget(segment);
    }
    SegmentKeys::follow(m_segments);
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) { setTab(ProjectTab(id)); });
    column->addLayout(segmentsRow);
    column->addWidget(new Divider(this));

    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    Ui::clearsAutoFocus(this);
    // This comes last because setTab() needs the column layout and the segments to exist. It also
    // creates the first content, so content() isn't null once the constructor is done.
    setTab(m_tab);
}

QList<QAbstractButton*> ProjectDetailView::segments() const {
    return m_segments->buttons();
}

// Choosing the tab already shown isn't skipped: its view is built anew, which setLoginsFactory()
// relies on.
void ProjectDetailView::setTab(ProjectTab tab) {
    m_tab = tab;
    QWidget* next = makeContent(tab);
    if (m_content) {
        // The layout hands back the old content's item, which is ours to free.
        delete layout()->replaceWidget(m_content, next);
        // Deletion waits for the event loop, so code of the old view still on the call stack can
        // finish. Until then it remains a child of this page but outside the layout, and without
        // hide() it would be drawn over the new view.
        m_content->hide();
        m_content->deleteLater();
    } else {
        // Only the first content comes this way. Its stretch of 1 gives it all the spare height,
        // and later views inherit that by replacing it in the same layout slot.
        static_cast<QVBoxLayout*>(layout())->addWidget(next, 1);
    }
    m_content = next;
    refresh();
    Ui::clearTextFocusSoon();
}

void ProjectDetailView::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    for (ProjectTab tab : ProjectTabs::all()) {
        QAbstractButton* segment = m_segments->button(int(tab));
        segment->setText(ProjectTabs::segmentText(tab, *project, m_store.db()));
        // setChecked() doesn't emit idClicked, so this can't lead back into setTab(). It makes the
        // segments right after a setTab() call from code, where no click has checked one.
        segment->setChecked(tab == m_tab);
    }
}

void ProjectDetailView::setLoginsFactory(LoginsFactory factory) {
    m_loginsFactory = std::move(factory);
    // A page that starts on Logins already got an empty widget from the constructor, before a
    // factory could be given, so the tab is rebuilt here.
    if (m_tab == ProjectTab::logins)
        setTab(m_tab);
}

// Each view gets this page as its parent, which owns it until setTab() replaces it. The Logins
// factory receives the same parent.
QWidget* ProjectDetailView::makeContent(ProjectTab tab) {
    switch (tab) {
    case ProjectTab::brief:
        return new ProjectBriefForm(m_store, m_nav, m_projectId, this);
    case ProjectTab::requirements:
        return new RequirementsEditor(m_store, m_projectId, this);
    case ProjectTab::milestones:
        return new MilestonesEditor(m_store, m_projectId, this);
    case ProjectTab::payments:
        return new PaymentScheduleEditor(m_store, m_nav, m_projectId, this);
    case ProjectTab::expenses:
        return new ProjectExpensesView(m_store, m_projectId, &m_nav, this);
    case ProjectTab::files:
        return new ProjectFilesView(m_store, m_projectId, this);
    case ProjectTab::tasks:
        return new ProjectTasksTab(m_store, m_projectId, this);
    case ProjectTab::time:
        return new ProjectTimeView(m_store, m_nav, m_projectId, this);
    case ProjectTab::logins:
        if (m_loginsFactory)
            return m_loginsFactory(this);
        break;
    default:
        break;
    }
    // Tabs whose views come later show an empty page.
    return new QWidget(this);
}
