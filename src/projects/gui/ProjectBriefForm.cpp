/*
 * Edits the main facts of a project in one form: client, description, services, folder, dates,
 * budget and links. The constructor builds the sections, then refresh() fills them from the store
 * and runs again whenever the store reports a change. Input travels the other way, from a widget's
 * signal through edit() into the stored project, and the form keeps no draft. Services are drawn
 * again as a whole when their list changes, while links have rows matched by id, so a field being
 * typed in is kept. The shown services are the one piece of project data held here, used to skip
 * needless redrawing.
 */
#include "projects/gui/ProjectBriefForm.h"

#include "invoicing/gui/RetainerInvoicing.h"
#include "model/core/DayRules.h"
#include "projects/core/ProjectContacts.h"
#include "projects/core/ProjectEdit.h"
#include "projects/core/ProjectFigures.h"
#include "projects/core/ProjectFolder.h"
#include "projects/core/ProjectWords.h"
#include "projects/gui/EditableRows.h"
#include "projects/gui/ProjectColors.h"
#include "projects/gui/ProjectContactPicker.h"
#include "projects/gui/ProjectFolderButton.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/ClientPicker.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/Icons.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a read-only value for the right-hand side of a row. Plain text is set because a QLabel
// otherwise guesses the format and could treat a value containing tags as rich text.
QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The button shows only an icon, so the tip doubles as the accessible name; without it a screen
// reader would have no words for the button.
QToolButton* flatIcon(const QString& symbol, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ProjectColors::symbol(symbol));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    Ui::handCursor(button);
    return button;
}

void setNumber(FormField* row, double value) {
    row->numberField()->setValue(value);
}
} // namespace

// The sections are built in the order they are to appear, and all of them before refresh(), which
// uses widgets from every section without checking them.
ProjectBriefForm::ProjectBriefForm(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new WideFormStyle(this);
    column->addWidget(m_form);
    makeOverviewSection();
    makeFolderSection();
    makeDatesSection();
    makeBudgetSection();
    makeLinksSection();
    // All kinds of change matter here, because the form also shows invoiced amounts and uses the
    // currency from the settings.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    refresh();
}

// The common way for this form's own fields to change the project. Linking a folder goes through
// ProjectFolderButton instead. The result of ProjectEdit::edit is passed on, though the slots in
// this form don't use it.
bool ProjectBriefForm::edit(const std::function<void(Project&)>& change) {
    return ProjectEdit::edit(m_store, m_projectId, change);
}

// Client and contact, description, goals and services.
void ProjectBriefForm::makeOverviewSection() {
    FormSection* overview = m_form->addSection(QStringLiteral("Overview"));
    m_client = new ClientPicker(m_store, QStringLiteral("Client"), std::nullopt, QStringLiteral("No client"));
    overview->addRow(QStringLiteral("Client"), m_client);
    connect(m_client, &ClientPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        // The contact follows the client in the same step, so one undo takes both back.
        edit([&](Project& p) {
            // Passes the newly chosen client and the contact held so far, so the contact is
            // settled against the new client, including when the choice is no client at all.
            p.clientId = id;
            p.contactId = ProjectContacts::afterClientChange(m_store.db(), id, p.contactId);
        });
    });
    m_contact = new ProjectContactPicker(m_store, m_nav, m_projectId);
    // The row is kept, not just the picker, so that refresh() can hide the caption along with it
    // when the project has no client.
    m_contactRow = overview->addRow(QStringLiteral("Client contact"), m_contact);
    m_summary = new FormTextEditor;
    m_summary->setFixedHeight(84);
    overview->addRow(QStringLiteral("Description"), m_summary);
    connect(m_summary, &FormTextEditor::textEdited, this,
            [this](const QString& text) { edit([&](Project& p) { p.summary = text; }); });
    m_goals = new FormTextEditor;
    m_goals->setFixedHeight(60);
    overview->addRow(QStringLiteral("Goals"), m_goals);
    connect(m_goals, &FormTextEditor::textEdited, this,
            [this](const QString& text) { edit([&](Project& p) { p.goals = text; }); });
    overview->addRow(QStringLiteral("Services"), makeServices());
}

// The chips of the services listed, over the field that adds one.
QWidget* ProjectBriefForm::makeServices() {
    auto* services = new QWidget;
    auto* servicesColumn = new QVBoxLayout(services);
    servicesColumn->setContentsMargins(0, 0, 0, 0);
    // The chips have a container of their own, so refreshServices() can empty and refill it
    // without touching the field below, where a name may be half typed.
    m_chips = new QWidget(services);
    m_chipsRow = new QHBoxLayout(m_chips);
    m_chipsRow->setContentsMargins(0, 0, 0, 0);
    m_chipsRow->setSpacing(6);
    servicesColumn->addWidget(m_chips, 0, Qt::AlignRight);
    auto* addLine = new QHBoxLayout;
    m_newService = new QLineEdit(services);
    m_newService->setPlaceholderText(QStringLiteral("Add a service"));
    m_newService->setAccessibleName(QStringLiteral("Add a service"));
    m_addService = new QPushButton(QStringLiteral("Add"), services);
    m_addService->setEnabled(false);
    addLine->addWidget(m_newService, 1);
    addLine->addWidget(m_addService);
    servicesColumn->addLayout(addLine);
    // Tests the text as typed, before any trimming, so blanks alone may enable the button.
    // addService() makes its own test on the trimmed text.
    connect(m_newService, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_addService->setEnabled(!text.isEmpty()); });
    // Return works even while the Add button is disabled, which is why addService() checks the
    // name itself and doesn't rely on the button's state.
    connect(m_newService, &QLineEdit::returnPressed, this, &ProjectBriefForm::addService);
    connect(m_addService, &QPushButton::clicked, this, &ProjectBriefForm::addService);
    return services;
}

// The folder linked, with its actions, or the button that links one.
void ProjectBriefForm::makeFolderSection() {
    FormSection* folder = m_form->addSection(QStringLiteral("Project folder"));
    // This widget and m_folderNone are two versions of the same section. Both are built once, and
    // refreshFolder() shows one and hides the other.
    m_folderLinked = new QWidget;
    auto* linkedColumn = new QVBoxLayout(m_folderLinked);
    linkedColumn->setContentsMargins(0, 6, 0, 6);
    auto* pathLine = new QHBoxLayout;
    pathLine->addWidget(new QLabel(QStringLiteral("Folder"), m_folderLinked));
    pathLine->addStretch(1);
    m_folderWarning = new QLabel(m_folderLinked);
    m_folderWarning->setPixmap(Icons::tinted(QStringLiteral("exclamationmark.triangle"), 14,
                                             ProjectColors::orange(), devicePixelRatioF()));
    m_folderWarning->setToolTip(QStringLiteral("Folder not found"));
    pathLine->addWidget(m_folderWarning);
    m_folderText = new QLabel(m_folderLinked);
    m_folderText->setTextFormat(Qt::PlainText);
    // Lets the path be selected and copied; a QLabel doesn't allow that by default.
    m_folderText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathLine->addWidget(m_folderText);
    linkedColumn->addLayout(pathLine);
    auto* actions = new QHBoxLayout;
    actions->addWidget(new ProjectFolderButton(m_store, m_projectId, false, m_folderLinked));
    auto* change = new QPushButton(QStringLiteral("Change\u2026"), m_folderLinked);
    connect(change, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so the chooser is given the folder linked now, not the one
        // linked when the form was built.
        const Project* project = m_store.db().projects.byId(m_projectId);
        if (project)
            ProjectFolderButton::link(m_store, m_projectId,
                                      ProjectFolderButton::choose(this, project->localFolder));
    });
    actions->addWidget(change);
    actions->addStretch(1);
    auto* remove = new QPushButton(QStringLiteral("Remove link"), m_folderLinked);
    // Clears the optional, which refreshFolder() shows as no folder linked. Only the project's
    // record of the folder changes; nothing is done to the folder itself.
    connect(remove, &QPushButton::clicked, this, [this] { edit([](Project& p) { p.localFolder.reset(); }); });
    actions->addWidget(remove);
    linkedColumn->addLayout(actions);
    folder->addRow(m_folderLinked);
    m_folderNone = new QWidget;
    auto* noneLine = new QHBoxLayout(m_folderNone);
    noneLine->setContentsMargins(0, 6, 0, 6);
    auto* noFolder = new QLabel(QStringLiteral("No folder linked"), m_folderNone);
    noFolder->setForegroundRole(QPalette::PlaceholderText);
    noneLine->addWidget(noFolder);
    noneLine->addStretch(1);
    auto* chooseFolder = new QPushButton(QStringLiteral("Choose folder\u2026"), m_folderNone);
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        ProjectFolderButton::link(m_store, m_projectId, ProjectFolderButton::choose(this, std::nullopt));
    });
    noneLine->addWidget(chooseFolder);
    folder->addRow(m_folderNone);
    folder->setFooter(QStringLiteral(
        "Link the folder where this project's files live. The folder button on the project and in the "
        "projects list opens it in the file manager. It can be on this computer, an external drive or a "
        "synced folder (Dropbox, Nextcloud, Google Drive)."));
}

void ProjectBriefForm::makeDatesSection() {
    FormSection* dates = m_form->addSection(QStringLiteral("Dates"));
    m_start = new QDateEdit;
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    dates->addRow(QStringLiteral("Start date"), m_start);
    // Setting the date from refresh() fires this signal too, with the day the project already has.
    // The stored start is passed along with the new day, so onDay() has the old date and time to
    // work from.
    connect(m_start, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        edit([&](Project& p) { p.startDate = DayRules::onDay(p.startDate, day); });
    });
    m_due = new OptionalDatePicker(QStringLiteral("Due date"), std::nullopt,
                                   QStringLiteral("Ongoing (no end date)"));
    dates->addRow(m_due->label(), m_due);
    // An empty value is a real choice here, an ongoing project, and is stored as no due date.
    connect(m_due, &OptionalDatePicker::dateEdited, this,
            [this](const std::optional<QDateTime>& date) { edit([&](Project& p) { p.dueDate = date; }); });
}

// The budget type, the amounts that go with it and the live read-outs.
void ProjectBriefForm::makeBudgetSection() {
    FormSection* budget = m_form->addSection(QStringLiteral("Budget"));
    m_budgetType = new QComboBox;
    // Each entry carries its enum value as data, so neither the slot below nor refresh() depends
    // on the order of the list.
    for (BudgetType type : allCases<BudgetType>())
        m_budgetType->addItem(ProjectWords::budgetType(type), int(type));
    budget->addRow(QStringLiteral("Budget type"), m_budgetType);
    // Unlike currentIndexChanged, activated fires only when the user picks an entry, so refresh()
    // can set the index without causing an edit.
    connect(m_budgetType, &QComboBox::activated, this, [this](int index) {
        const auto type = BudgetType(m_budgetType->itemData(index).toInt());
        edit([&](Project& p) { p.budgetType = type; });
    });
    m_budgetRow = FormField::number(QStringLiteral("Budget"));
    budget->addRow(m_budgetRow);
    connect(m_budgetRow->numberField(), &NumberField::valueEdited, this,
            [this](double value) { edit([&](Project& p) { p.budget = value; }); });
    m_retainer = new RetainerInvoicing(m_store, m_nav, m_projectId);
    budget->addRow(m_retainer);
    m_rateRow = FormField::number(QStringLiteral("Hourly rate"));
    budget->addRow(m_rateRow);
    connect(m_rateRow->numberField(), &NumberField::valueEdited, this,
            [this](double value) { edit([&](Project& p) { p.hourlyRate = value; }); });
    m_estimateRow = FormField::number(QStringLiteral("Estimated hours"));
    budget->addRow(m_estimateRow);
    connect(m_estimateRow->numberField(), &NumberField::valueEdited, this,
            [this](double value) { edit([&](Project& p) { p.estimatedHours = value; }); });
    m_hours = valueLabel(this);
    budget->addRow(QStringLiteral("Hours logged"), m_hours);
    m_value = valueLabel(this);
    // Kept as a row because refresh() hides it, caption included, when there is no value to show.
    m_valueRow = budget->addRow(QStringLiteral("Value of time logged"), m_value);
    m_invoiced = valueLabel(this);
    budget->addRow(QStringLiteral("Invoiced so far"), m_invoiced);
}

void ProjectBriefForm::makeLinksSection() {
    FormSection* links = m_form->addSection(QStringLiteral("Useful links"));
    m_links = new EditableRows([this](const QUuid& id) { return makeLinkRow(id); });
    m_links->layout()->setContentsMargins(0, 6, 0, 6);
    links->addRow(m_links);
    auto* addLink = new QToolButton;
    addLink->setText(QStringLiteral("Add link"));
    addLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addLink->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(addLink);
    connect(addLink, &QToolButton::clicked, this, [this] {
        // The new link needs its own id at once, since rows are matched to links by id and several
        // links may be blank at the same time.
        edit([](Project& p) { p.links.append(ProjectLink{QUuid::createUuid(), QString(), QString()}); });
    });
    auto* addRow = new QWidget;
    auto* addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 0, 0, 6);
    addLine->addWidget(addLink);
    addLine->addStretch(1);
    links->addRow(addRow);
}

// Gives the services as last drawn, which is an empty list until the first refresh of a project
// that has some.
QList<QString> ProjectBriefForm::chips() const {
    return m_shownServices;
}

void ProjectBriefForm::addService() {
    const QString service = ProjectWords::trimmedBlanks(m_newService->text());
    const Project* project = m_store.db().projects.byId(m_projectId);
    // The comparison is exact and respects case: with "Design" listed, "Design" is refused and
    // stays in the field, while "design" is added as a second service.
    if (service.isEmpty() || !project || project->services.contains(service))
        return;
    edit([&](Project& p) { p.services.append(service); });
    // Clearing also fires textChanged, which disables the Add button again.
    m_newService->clear();
}

// Writes the stored project into every section. If the project is gone it returns before touching
// a widget, and the helpers called from here rely on that check.
void ProjectBriefForm::refresh() {
    const Project* found = m_store.db().projects.byId(m_projectId);
    if (!found)
        return;
    const Project& project = *found;
    const Database& db = m_store.db();
    m_client->setSelection(project.clientId);
    // Without a client there are no contacts to choose from, so the row is hidden.
    m_contactRow->setVisible(project.clientId.has_value());
    m_contact->refresh();
    m_summary->setText(project.summary);
    m_goals->setText(project.goals);
    refreshServices(project.services);
    refreshFolder(project.localFolder);
    // The start is stored with a time, but the field shows a day, so it is converted to local time
    // first: 23:00 UTC on 4 May is 5 May in a zone two hours ahead.
    const QDate start = project.startDate.toLocalTime().date();
    // Leaves the field alone when the day is the same, so a change elsewhere in the project
    // doesn't disturb it.
    if (m_start->date() != start)
        m_start->setDate(start);
    m_due->setDate(project.dueDate);

    m_budgetType->setCurrentIndex(m_budgetType->findData(int(project.budgetType)));
    // A project that isn't billable hides its budget and hourly rate but keeps the amounts stored,
    // so they return when the type is changed back. Estimated and logged hours stay visible for
    // all types.
    const bool billable = project.budgetType != BudgetType::nonBillable;
    m_budgetRow->setVisible(billable);
    m_rateRow->setVisible(billable);
    m_retainer->setVisible(project.budgetType == BudgetType::retainer);
    // The same stored amount serves both captions. A budget of 500 reads as a monthly fee of 500
    // once the type becomes retainer; nothing is converted.
    m_budgetRow->label()->setText(project.budgetType == BudgetType::retainer ? QStringLiteral("Monthly fee")
                                                                             : QStringLiteral("Budget"));
    setNumber(m_budgetRow, project.budget);
    setNumber(m_rateRow, project.hourlyRate);
    setNumber(m_estimateRow, project.estimatedHours);
    m_hours->setText(ProjectFigures::hoursLoggedText(project));
    // The text is optional: with none, the row is hidden and the label emptied, so no old value is
    // left behind.
    const std::optional<QString> value = ProjectFigures::valueOfTimeText(project, db.settings.currencyCode);
    m_valueRow->setVisible(value.has_value());
    m_value->setText(value.value_or(QString()));
    m_invoiced->setText(ProjectFigures::invoicedSoFarText(db, project));
    refreshLinks();
}

void ProjectBriefForm::refreshServices(const QList<QString>& services) {
    // This runs on every refresh, so an unchanged list returns early and the chips aren't rebuilt
    // for each key typed elsewhere in the form. The comparison includes order.
    if (services == m_shownServices)
        return;
    m_shownServices = services;
    // Later: the chip whose button removed its service is still in its click.
    while (QLayoutItem* item = m_chipsRow->takeAt(0)) {
        // Hidden at once because deleteLater() waits for the event loop; until then the old chip
        // would still be seen beside the new ones.
        item->widget()->hide();
        item->widget()->deleteLater();
        // takeAt() hands over the layout item, so it has to be deleted here. That frees the item
        // but not the widget, which deleteLater() takes care of.
        delete item;
    }
    for (const QString& service : services) {
        auto* chip = new QToolButton(m_chips);
        chip->setText(service + QStringLiteral("  \u2715"));
        chip->setToolTip(QStringLiteral("Remove ") + service);
        chip->setFont(Theme::font(Theme::TextStyle::caption, font()));
        chip->setStyleSheet(
            QStringLiteral("QToolButton { border-radius: 9px; padding: 3px 8px; background: %1; }")
                .arg(Theme::withOpacity(Theme::accent(), 0.12).name(QColor::HexArgb)));
        Ui::handCursor(chip);
        // The name is captured by value, as the chip outlives the loop. Removal goes by name, so
        // if a service is listed twice, one click takes out both.
        connect(chip, &QToolButton::clicked, this,
                [this, service] { edit([&](Project& p) { p.services.removeAll(service); }); });
        m_chipsRow->addWidget(chip);
    }
}

void ProjectBriefForm::refreshFolder(const std::optional<QString>& folder) {
    // An empty path counts as no folder, the same as an absent one, so the code below can read the
    // value freely.
    const bool linked = folder && !folder->isEmpty();
    m_folderLinked->setVisible(linked);
    m_folderNone->setVisible(!linked);
    if (!linked)
        return;
    m_folderText->setText(ProjectFolder::display(*folder));
    // Looked at only during a refresh, so a folder that disappears while the form is idle gets its
    // warning at the next change in the store.
    m_folderWarning->setVisible(!ProjectFolder::exists(folder));
}

// Call it only when the project is known to exist, as refresh() does: the pointer is used here
// without a check.
void ProjectBriefForm::refreshLinks() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    QList<QUuid> ids;
    for (const ProjectLink& link : project->links)
        ids.append(link.id);
    // Brings the rows in line with the links before the loop below asks for each row by id.
    m_links->sync(ids);
    for (const ProjectLink& link : project->links) {
        QWidget* row = m_links->row(link.id);
        auto* title = row->findChild<QLineEdit*>(QStringLiteral("title"));
        auto* url = row->findChild<QLineEdit*>(QStringLiteral("url"));
        // Both fields are written only when they differ, so the cursor isn't thrown to the end of
        // a title or address being typed.
        if (title->text() != link.title)
            title->setText(link.title);
        if (url->text() != link.url)
            url->setText(link.url);
    }
}

QWidget* ProjectBriefForm::makeLinkRow(const QUuid& linkId) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLineEdit(row);
    title->setObjectName(QStringLiteral("title"));
    title->setPlaceholderText(QStringLiteral("Title"));
    title->setMaximumWidth(180);
    auto* url = new QLineEdit(row);
    url->setObjectName(QStringLiteral("url"));
    url->setPlaceholderText(QStringLiteral("URL"));
    // Finds the link by id for each edit, so it still reaches the right one after others have been
    // added or removed. If the link itself is gone, nothing matches.
    const auto editLink = [this, linkId](auto change) {
        edit([&](Project& p) {
            for (ProjectLink& link : p.links)
                if (link.id == linkId)
                    change(link);
        });
    };
    // textEdited fires for typing but not for setText(), so the values written by refreshLinks()
    // don't come back as edits.
    connect(title, &QLineEdit::textEdited, this,
            [editLink](const QString& text) { editLink([&](ProjectLink& l) { l.title = text; }); });
    connect(url, &QLineEdit::textEdited, this,
            [editLink](const QString& text) { editLink([&](ProjectLink& l) { l.url = text; }); });
    auto* open = flatIcon(QStringLiteral("arrow.up.right.square"), QStringLiteral("Open link"), row);
    // Opens what the field shows at the click. Capturing the pointer works because the field and
    // this button belong to the same row and are destroyed with it.
    connect(open, &QToolButton::clicked, this,
            [this, url] { Ui::openURLString(this, m_store, url->text()); });
    auto* remove = flatIcon(QStringLiteral("minus.circle"), QStringLiteral("Remove link"), row);
    connect(remove, &QToolButton::clicked, this, [this, linkId] {
        // Removes by id, so other links with the same title or address stay.
        edit([&](Project& p) { p.links.removeIf([&](const ProjectLink& l) { return l.id == linkId; }); });
    });
    line->addWidget(title);
    line->addWidget(url, 1);
    line->addWidget(open);
    line->addWidget(remove);
    return row;
}
