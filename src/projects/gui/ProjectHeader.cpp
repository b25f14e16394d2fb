/*
 * Builds the widgets once in the constructor and fills them from the store in refresh(), which
 * runs again after project, client or timer changes. User input goes the other way: the name field
 * and the pickers write through ProjectEdit, and the timer button calls WorkTimer. The input
 * signals used are ones Qt sends only for the user's own actions, so refresh() can set the same
 * widgets without writing back. The project is looked up by id each time, since it can change or
 * disappear between calls.
 */
#include "projects/gui/ProjectHeader.h"

#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectEdit.h"
#include "projects/core/ProjectFigures.h"
#include "projects/core/ProjectWords.h"
#include "projects/gui/ProjectColors.h"
#include "projects/gui/ProjectContactPicker.h"
#include "projects/gui/ProjectFolderButton.h"
#include "reports/gui/ProjectReportSheet.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "store/core/WorkTimer.h"
#include "ui/core/EnvironmentValue.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Plain text keeps names and numbers from being read as markup. The colour is given as a palette
// role, not a fixed colour, so the label follows a palette change without help from refresh().
QLabel* secondaryLabel(QWidget* parent, Theme::TextStyle style) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(style, parent->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QToolButton* actionButton(const QString& text, const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(ProjectColors::symbol(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setMinimumHeight(30);
    Ui::handCursor(button);
    return button;
}
} // namespace

ProjectHeader::ProjectHeader(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(6);
    m_name = new QLineEdit(this);
    m_name->setFrame(false);
    m_name->setPlaceholderText(QStringLiteral("Project name"));
    m_name->setAccessibleName(QStringLiteral("Project name"));
    QFont nameFont = Theme::font(Theme::TextStyle::title2, font());
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_name->setMinimumWidth(260);
    // textEdited is sent for the user's typing but not for setText(), so the name set in refresh()
    // isn't saved again. Each keystroke is an edit of its own; there is no separate commit when
    // the field loses focus.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.name = text; });
    });
    identity->addWidget(m_name);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_number = secondaryLabel(this, Theme::TextStyle::callout);
    m_number->setToolTip(QStringLiteral("Project number, printed on invoices as Job ref"));
    line->addWidget(m_number);
    m_noClient = secondaryLabel(this, Theme::TextStyle::callout);
    m_noClient->setText(QStringLiteral("No client"));
    line->addWidget(m_noClient);
    m_client = new AppLink(QString(), this);
    // A long client name is elided rather than widening the page.
    m_client->setMaximumWidth(320);
    m_client->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_client, &AppLink::clicked, this, [this] {
        // The client is read at the moment of the click, so the link follows the current client
        // even if it was changed after the header was built.
        const Project* project = m_store.db().projects.byId(m_projectId);
        if (project && project->clientId)
            m_nav.navigate(Route::client(*project->clientId));
    });
    line->addWidget(m_client);
    m_contactDot = secondaryLabel(this, Theme::TextStyle::callout);
    m_contactDot->setText(QStringLiteral("\u00B7"));
    line->addWidget(m_contactDot);
    m_contact = new AppLink(QString(), this);
    // Both links give way, down to their first characters, before the pickers beside them.
    m_contact->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_contact->setIcon(ProjectColors::symbol(QStringLiteral("person.crop.circle")));
    connect(m_contact, &AppLink::clicked, this, [this] {
        const Project* project = m_store.db().projects.byId(m_projectId);
        if (project && project->clientId)
            ProjectContactPicker::open(m_nav, *project->clientId, project->contactId);
    });
    line->addWidget(m_contact);
    m_status = new QComboBox(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // Each item carries its enum value as data. Reading and selecting go through that value, so
    // the order of the items can change without changing what is stored.
    for (ProjectStatus status : allCases<ProjectStatus>())
        m_status->addItem(ProjectWords::status(status), int(status));
    // activated is sent only when the user picks an item, unlike currentIndexChanged, which
    // setCurrentIndex() in refresh() would also set off. The priority picker relies on the same
    // difference.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const auto status = ProjectStatus(m_status->itemData(index).toInt());
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.status = status; });
    });
    line->addWidget(m_status);
    m_priority = new QComboBox(this);
    m_priority->setAccessibleName(QStringLiteral("Priority"));
    for (Priority priority : allCases<Priority>())
        m_priority->addItem(ProjectWords::priority(priority), int(priority));
    connect(m_priority, &QComboBox::activated, this, [this](int index) {
        const auto priority = Priority(m_priority->itemData(index).toInt());
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.priority = priority; });
    });
    line->addWidget(m_priority);
    line->addStretch(1);
    identity->addLayout(line);
    row->addLayout(identity, 1);

    auto* progress = new QVBoxLayout;
    progress->setSpacing(4);
    m_progressText = secondaryLabel(this, Theme::TextStyle::caption);
    progress->addWidget(m_progressText, 0, Qt::AlignRight);
    m_progress = new QProgressBar(this);
    // A thousand steps over a bar 160 pixels wide make each step smaller than a pixel, so the bar
    // moves more finely than the whole percentages in the label.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    m_progress->setMaximumHeight(8);
    progress->addWidget(m_progress, 0, Qt::AlignRight);
    m_due = secondaryLabel(this, Theme::TextStyle::caption);
    progress->addWidget(m_due, 0, Qt::AlignRight);
    row->addLayout(progress);

    m_report = actionButton(QStringLiteral("Report"), QStringLiteral("doc.richtext"), this);
    connect(m_report, &QToolButton::clicked, this, &ProjectHeader::openReport);
    m_report->setToolTip(
        QStringLiteral("Make a project report for the client: time spent and the tasks carried out"));
    row->addWidget(m_report);
    m_folder = new ProjectFolderButton(store, projectId, false, this);
    m_folder->setMinimumHeight(30);
    row->addWidget(m_folder);
    m_timer = actionButton(QStringLiteral("Start timer"), QStringLiteral("play.fill"), this);
    connect(m_timer, &QToolButton::clicked, this, &ProjectHeader::timerPressed);
    row->addWidget(m_timer);

    // These three kinds cover what refresh() shows: the project's own fields, the client and
    // contact names, and whether the timer runs on this project. A new widget fed by other data
    // needs its kind added here.
    new ShownChanges(store, this, StoreChange::projects | StoreChange::clients | StoreChange::timer,
                     [this](const StoreChange&) { refresh(); });
    refresh();
}

void ProjectHeader::refresh() {
    const Project* found = m_store.db().projects.byId(m_projectId);
    // When the project is gone the widgets keep their last values; nothing below may run without
    // it.
    if (!found)
        return;
    const Project& project = *found;
    // Setting the text moves the cursor to the end, so it is skipped when the field already holds
    // the name. Without this check, the refresh that follows a keystroke in the middle of the name
    // would throw the cursor to the end.
    if (m_name->text() != project.name) {
        m_name->setText(project.name);
        // A name longer than the field shows its beginning, not its end, until the user edits it.
        if (!m_name->hasFocus() && m_name->fontMetrics().horizontalAdvance(project.name) > m_name->width())
            m_name->setCursorPosition(0);
    }
    m_number->setVisible(project.number.has_value());
    m_number->setText(project.number.value_or(QString()));
    // Exactly one of the "No client" label and the client link is visible, as both depend on the
    // same optional.
    m_noClient->setVisible(!project.clientId);
    m_client->setVisible(project.clientId.has_value());
    m_client->setText(Lookups::clientName(m_store.db(), project.clientId));
    m_client->updateGeometry();
    // A contact is looked up only under the project's client, so a project without a client shows
    // neither the contact nor the dot before it.
    const std::optional<Contact> contact =
        project.clientId ? Lookups::contact(m_store.db(), project.contactId, project.clientId) : std::nullopt;
    m_contactDot->setVisible(contact.has_value());
    m_contact->setVisible(contact.has_value());
    if (contact) {
        m_contact->setText(contact->name);
        m_contact->setToolTip(QStringLiteral("Open ") + Fmt::named(contact->name) +
                              QStringLiteral(" on the client's Contacts tab"));
        m_contact->updateGeometry();
    }
    // findData() turns the stored value back into an item index, the reverse of the itemData()
    // call in the picker's handler.
    m_status->setCurrentIndex(m_status->findData(int(project.status)));
    m_priority->setCurrentIndex(m_priority->findData(int(project.priority)));
    const double progress = project.progress();
    m_progressText->setText(QString::number(ProjectWords::percent(progress)) + QStringLiteral("% complete"));
    // The fraction is scaled to the bar's range and cut to a whole step: 0.375 becomes 375 of
    // 1000, which is 60 of the 160 pixels.
    m_progress->setValue(int(progress * 1000));
    // QProgressBar leaves a step narrower than its chunk unpainted; the label beside it moves on.
    m_progress->update();
    m_due->setText(ProjectFigures::dueText(project.dueDate));
    // Only a timer on this project counts. While one runs on another project, this button still
    // reads "Start timer".
    const bool running = m_store.db().timer && m_store.db().timer->projectId == m_projectId;
    m_timer->setText(running ? QStringLiteral("Stop timer") : QStringLiteral("Start timer"));
    m_timer->setIcon(
        ProjectColors::symbol(running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill")));
}

void ProjectHeader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown, so the flag limits what
    // follows to the first one.
    if (m_shown)
        return;
    m_shown = true;
    if (environmentValue("SHOW_REPORT"))
        openReport();
}

// The sheet deletes itself on closing and the QPointer then turns null, so callers get null rather
// than a dangling pointer.
ProjectReportSheet* ProjectHeader::reportSheet() const {
    return m_reportSheet;
}

void ProjectHeader::openReport() {
    // open() returns at once, so the header can be asked again while a sheet is up. The sheet
    // already open is kept, and no second one is made.
    if (m_reportSheet)
        return;
    m_reportSheet = new ProjectReportSheet(m_store, m_projectId, this);
    // Without this the closed sheet would stay alive as a child of the header, m_reportSheet would
    // never become null, and the button would do nothing from then on.
    m_reportSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_reportSheet->open();
}

void ProjectHeader::timerPressed() {
    // The same test as in refresh(), made afresh on the store, so the press acts on the timer's
    // present state and not on the button's label.
    const bool running = m_store.db().timer && m_store.db().timer->projectId == m_projectId;
    if (running)
        WorkTimer::stop(m_store);
    else
        WorkTimer::start(m_store, m_projectId, std::nullopt, QString());
}
