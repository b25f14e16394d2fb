/*
 * Edits a project's requirements in two sections, one for the client's and one for the team's,
 * with a bar below for adding more. Rows remember just a requirement's id and look it up in the
 * store whenever they act. Edits go through ProjectEdit; the store change then comes back through
 * ShownChanges to refresh(), which syncs the rows and fills in their contents. makeRow() builds
 * the widgets and handlers but no values, so a new row depends on refresh() to fill it. A
 * requirement can also be linked to a task, made or opened in a task editor.
 */
#include "projects/gui/RequirementsEditor.h"

#include "projects/core/ProjectEdit.h"
#include "projects/core/ProjectWords.h"
#include "projects/core/Requirements.h"
#include "projects/gui/EditableRows.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "tasks/gui/TaskColors.h"
#include "tasks/gui/TaskEditor.h"
#include "ui/gui/EmptyHint.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Accepts a null project, so callers can pass a store lookup straight in. The result points into
// the project's own list and may dangle after an edit to it, so use it at once and keep the id for
// later.
const Requirement* requirementIn(const Project* project, const QUuid& id) {
    if (!project)
        return nullptr;
    for (const Requirement& requirement : project->requirements)
        if (requirement.id == id)
            return &requirement;
    return nullptr;
}
} // namespace

RequirementsEditor::RequirementsEditor(Store& store, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form, 1);
    // Fills the caller's row and hint pointers through the reference parameters. It captures by
    // reference, which is fine because it runs only inside this constructor; the row factory lives
    // on, so it captures just this.
    const auto section = [&](RequirementOwner owner, EditableRows*& rows, EmptyHint*& hint) {
        FormSection* s = form->addSection(ProjectWords::owner(owner));
        auto* box = new QWidget;
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 6, 0, 6);
        hint = new EmptyHint(QStringLiteral("Nothing listed."), box);
        boxColumn->addWidget(hint);
        rows = new EditableRows([this](const QUuid& id) { return makeRow(id); }, box);
        boxColumn->addWidget(rows);
        s->addRow(box);
    };
    section(RequirementOwner::client, m_clientRows, m_clientHint);
    section(RequirementOwner::team, m_teamRows, m_teamHint);

    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 10, 16, 10);
    m_owner = new QComboBox(bar);
    m_owner->setAccessibleName(QStringLiteral("From"));
    // The enum value is stored as an int beside the text, and add() casts it back.
    for (RequirementOwner owner : allCases<RequirementOwner>())
        m_owner->addItem(ProjectWords::owner(owner), int(owner));
    m_owner->setFixedWidth(150);
    line->addWidget(m_owner);
    m_draft = new QLineEdit(bar);
    m_draft->setPlaceholderText(QStringLiteral("Add a requirement, e.g. \u2018Homepage copy\u2019"));
    m_draft->setAccessibleName(QStringLiteral("Add a requirement"));
    line->addWidget(m_draft, 1);
    m_add = new QPushButton(QStringLiteral("Add"), bar);
    // An empty field has not emitted textChanged yet, so the button must start out disabled by
    // hand.
    m_add->setEnabled(false);
    line->addWidget(m_add);
    connect(m_draft, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_add->setEnabled(!text.isEmpty()); });
    // Return reaches add() even while the button is disabled, so add() has to do its own check of
    // the draft.
    connect(m_draft, &QLineEdit::returnPressed, this, &RequirementsEditor::add);
    connect(m_add, &QPushButton::clicked, this, &RequirementsEditor::add);
    column->addWidget(bar);

    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    // Fills both sections for the first time; it needs the rows and hints that section() created.
    refresh();
}

// Any owner other than the client gets the team's rows, matching how refresh() splits the list.
EditableRows* RequirementsEditor::rows(RequirementOwner owner) const {
    return owner == RequirementOwner::client ? m_clientRows : m_teamRows;
}

EmptyHint* RequirementsEditor::hint(RequirementOwner owner) const {
    return owner == RequirementOwner::client ? m_clientHint : m_teamHint;
}

void RequirementsEditor::add() {
    const auto requirement =
        Requirements::fromDraft(m_draft->text(), RequirementOwner(m_owner->currentData().toInt()));
    // A draft that yields no requirement is left in the field, and nothing is written.
    if (!requirement)
        return;
    ProjectEdit::edit(m_store, m_projectId, [&](Project& p) { p.requirements.append(*requirement); });
    // Clearing emits textChanged, which disables the button again. The owner picker keeps its
    // choice, so several requirements for one owner can be typed in a row.
    m_draft->clear();
}

// Opens an editor on a task drafted from the requirement. Does nothing if the requirement is gone
// or m_taskEditor is still set, so a second editor does not open on top of the first.
void RequirementsEditor::makeTask(const QUuid& requirementId) {
    const Requirement* requirement = requirementIn(m_store.db().projects.byId(m_projectId), requirementId);
    if (!requirement || m_taskEditor)
        return;
    // Saving writes the task, then links it: one burst, so one undo step takes back both.
    const auto link = [this, requirementId](const TaskItem& saved) {
        // Runs later, on saving, so it searches by id again instead of keeping the requirement
        // pointer. If the requirement was deleted meanwhile, nothing matches and the saved task
        // simply stays unlinked.
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            for (Requirement& r : p.requirements)
                if (r.id == requirementId) {
                    r.taskId = saved.id;
                    break;
                }
        });
    };
    m_taskEditor = new TaskEditor(m_store, Requirements::taskFrom(*requirement, m_projectId), this, link);
    m_taskEditor->setAttribute(Qt::WA_DeleteOnClose);
    m_taskEditor->open();
}

TaskEditor* RequirementsEditor::taskEditor() const {
    return m_taskEditor;
}

// Needs a requirement with a task id and no editor already open.
void RequirementsEditor::openTask(const QUuid& requirementId) {
    const Requirement* requirement = requirementIn(m_store.db().projects.byId(m_projectId), requirementId);
    if (!requirement || !requirement->taskId || m_taskEditor)
        return;
    m_taskEditor = TaskEditor::openTask(m_store, *requirement->taskId, this);
    // The call can come back with no editor, hence the check before setting the attribute.
    if (m_taskEditor)
        m_taskEditor->setAttribute(Qt::WA_DeleteOnClose);
}

// refresh() changes palettes and style sheets of child widgets only. If it set this widget's own
// palette, it would land here again and repeat.
void RequirementsEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The task capsules' and done rows' colours come from the theme.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Works in two passes: first sort the ids by owner and sync the rows, then fill each row from its
// requirement. If the project is gone, the widgets keep their last contents.
void RequirementsEditor::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    const Database& db = m_store.db();
    QList<QUuid> client;
    QList<QUuid> team;
    // Both lists keep the project's order, since ids are appended as they are met.
    for (const Requirement& requirement : project->requirements)
        (requirement.owner == RequirementOwner::client ? client : team).append(requirement.id);
    // Must come before the loop below, which uses the row it looks up without a null check. A
    // requirement just moved from client to team, for example, needs its row among the team's
    // first.
    m_clientRows->sync(client);
    m_teamRows->sync(team);
    m_clientHint->setVisible(client.isEmpty());
    m_teamHint->setVisible(team.isEmpty());
    m_clientRows->setVisible(!client.isEmpty());
    m_teamRows->setVisible(!team.isEmpty());
    for (const Requirement& requirement : project->requirements) {
        QWidget* row = rows(requirement.owner)->row(requirement.id);
        // A task id whose task is no longer in the store gives null here, so the row is treated as
        // unlinked: the tick box can be used and the capsule is hidden.
        const TaskItem* task = requirement.taskId ? db.tasks.byId(*requirement.taskId) : nullptr;
        const bool done = Requirements::isDone(requirement, db);
        auto* check = row->findChild<QCheckBox*>();
        // The box is wired to clicked, which setChecked() does not emit, so showing the state does
        // not write it back to the store.
        check->setChecked(done);
        check->setEnabled(!task);
        check->setToolTip(task ? QStringLiteral("Ticks itself when its task is done") : QString());
        auto* text = row->findChild<QLineEdit*>();
        // Typing saves on every keystroke and comes back here. Setting the same text again would
        // throw the cursor to the end, so a user typing in the middle of a word would lose their
        // place.
        if (text->text() != requirement.text)
            text->setText(requirement.text);
        // Starts from the field's current font, so only the strike-out changes and goes away again
        // when the requirement is reopened.
        QFont font = text->font();
        font.setStrikeOut(done);
        text->setFont(font);
        text->setForegroundRole(done ? QPalette::PlaceholderText : QPalette::Text);
        // The line edit paints its text with the palette's Text colour, so that is what gets set.
        // The normal colour is written too, or a reopened row would stay greyed.
        QPalette textPalette = text->palette();
        textPalette.setColor(QPalette::Text,
                             done ? Theme::secondary(palette()) : palette().color(QPalette::Text));
        text->setPalette(textPalette);
        // Offered when there is neither a task nor a tick. With no task there is just the
        // requirement's own done flag to go by.
        row->findChild<QToolButton*>(QStringLiteral("makeTask"))->setVisible(!task && !requirement.done);
        auto* capsule = row->findChild<QToolButton*>(QStringLiteral("task"));
        capsule->setVisible(task != nullptr);
        if (task) {
            // The status colour is used at 15 percent as the background. HexArgb keeps that alpha
            // in the name; without it the capsule would be filled with the full colour.
            const QColor colour = TaskColors::status(task->status, palette());
            capsule->setText(ProjectWords::taskStatus(task->status));
            capsule->setStyleSheet(
                QStringLiteral(
                    "QToolButton { border: none; border-radius: 8px; padding: 2px 7px; background: %1; "
                    "color: %2; }")
                    .arg(Theme::withOpacity(colour, 0.15).name(QColor::HexArgb),
                         Theme::secondary(palette()).name()));
        }
    }
}

// Builds an empty row for one requirement. refresh() later finds the parts with findChild(): the
// tick box and text field by type, the two task buttons by object name. A second QCheckBox or
// QLineEdit in the row would make those lookups ambiguous, and a renamed button would come back as
// null.
QWidget* RequirementsEditor::makeRow(const QUuid& requirementId) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Applies a change to this row's requirement, found by id; if it has been deleted, nothing
    // happens. The handlers below copy this lambda, because the local one ends with makeRow(). The
    // changes they pass capture values by reference, so they must be run before edit() returns and
    // not be stored.
    const auto editRequirement = [this, requirementId](auto change) {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            for (Requirement& requirement : p.requirements)
                if (requirement.id == requirementId)
                    change(requirement);
        });
    };
    auto* check = new QCheckBox(row);
    check->setAccessibleName(QStringLiteral("Done"));
    connect(check, &QCheckBox::clicked, this,
            [editRequirement](bool on) { editRequirement([&](Requirement& r) { r.done = on; }); });
    line->addWidget(check);
    auto* text = new QLineEdit(row);
    text->setFrame(false);
    text->setPlaceholderText(QStringLiteral("Requirement"));
    text->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // textEdited fires for the user's typing but not for setText(), so the text that refresh()
    // puts in does not cause another edit.
    connect(text, &QLineEdit::textEdited, this, [editRequirement](const QString& value) {
        editRequirement([&](Requirement& r) { r.text = value; });
    });
    line->addWidget(text, 1);
    auto* makeTaskButton = new QToolButton(row);
    // refresh() looks up this button and the capsule by these exact names, as all three tool
    // buttons in the row share one type.
    makeTaskButton->setObjectName(QStringLiteral("makeTask"));
    makeTaskButton->setAutoRaise(true);
    makeTaskButton->setText(QStringLiteral("Make task"));
    makeTaskButton->setIcon(ProjectColors::symbol(QStringLiteral("plus.square.on.square")));
    makeTaskButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    makeTaskButton->setFont(Theme::font(Theme::TextStyle::caption, font()));
    makeTaskButton->setToolTip(QStringLiteral("Turn this requirement into a task"));
    Ui::handCursor(makeTaskButton);
    connect(makeTaskButton, &QToolButton::clicked, this, [this, requirementId] { makeTask(requirementId); });
    line->addWidget(makeTaskButton);
    auto* capsule = new QToolButton(row);
    capsule->setObjectName(QStringLiteral("task"));
    capsule->setIcon(ProjectColors::symbol(QStringLiteral("checklist")));
    capsule->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    capsule->setFont(Theme::font(Theme::TextStyle::caption, font()));
    capsule->setToolTip(QStringLiteral("This requirement is a task. Click to open the task."));
    Ui::handCursor(capsule);
    connect(capsule, &QToolButton::clicked, this, [this, requirementId] { openTask(requirementId); });
    line->addWidget(capsule);
    auto* more = new QToolButton(row);
    more->setAutoRaise(true);
    more->setIcon(ProjectColors::symbol(QStringLiteral("ellipsis")));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setAccessibleName(QStringLiteral("More"));
    // Hides the small arrow that Qt draws on a button with a menu, leaving just the dots.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    Ui::handCursor(more);
    auto* menu = new QMenu(more);
    more->setMenu(menu);
    // The menu is filled each time it opens, since the link and the owner can change during the
    // row's life. clear() deletes the actions from last time, so they do not pile up.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, requirementId, editRequirement] {
        menu->clear();
        const Requirement* requirement =
            requirementIn(m_store.db().projects.byId(m_projectId), requirementId);
        if (!requirement)
            return;
        // An id alone is not enough; the task must still exist. With a leftover id the menu offers
        // "Make a task", and saving that task overwrites the old id.
        const bool linked = requirement->taskId && m_store.db().tasks.containsId(*requirement->taskId);
        if (!linked)
            menu->addAction(QStringLiteral("Make a task\u2026"), this,
                            [this, requirementId] { makeTask(requirementId); });
        else {
            menu->addAction(QStringLiteral("Open task\u2026"), this,
                            [this, requirementId] { openTask(requirementId); });
            // Removes just the link. The task itself stays in the store, and the row's tick box
            // becomes usable again.
            menu->addAction(QStringLiteral("Unlink from task"), this,
                            [editRequirement] { editRequirement([](Requirement& r) { r.taskId.reset(); }); });
        }
        // The owner is read once and used for both label and action, so they match: a client
        // requirement shows "Move to you" and becomes the team's, a team one shows "Move to
        // client" and goes the other way.
        const bool fromClient = requirement->owner == RequirementOwner::client;
        menu->addAction(QStringLiteral("Move to ") +
                            (fromClient ? QStringLiteral("you") : QStringLiteral("client")),
                        this, [editRequirement, fromClient] {
                            editRequirement([&](Requirement& r) {
                                r.owner = fromClient ? RequirementOwner::team : RequirementOwner::client;
                            });
                        });
        menu->addAction(QStringLiteral("Delete"), this, [this, requirementId] {
            // Removes by id, so a requirement that is already gone changes nothing. A linked task
            // is not touched here.
            ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
                p.requirements.removeIf([&](const Requirement& r) { return r.id == requirementId; });
            });
        });
    });
    line->addWidget(more);
    return row;
}
