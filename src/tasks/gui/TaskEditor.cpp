/*
 * Builds a form over m_task, the dialog's own copy of a task, and writes it back through
 * TaskEditing when the user confirms. Edits of the task's fields go straight into the copy, while
 * the hours, the note and the billable tick stay in their widgets until save() reads them. After a
 * change that affects which rows show or whether saving is allowed, refresh() works both out again
 * from the copy and the typed hours. save() first repeats the test that enables its button, then
 * looks for problems it can put into words, and closes only after a successful write.
 */
#include "tasks/gui/TaskEditor.h"

#include "model/core/Fmt.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"
#include "tasks/core/TaskEditing.h"
#include "tasks/core/TaskRules.h"
#include "time/core/ParseHours.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Wider than the original sheet: the form style gives its labels a fixed 200-pixel column.
constexpr int sheetWidth = 560;
} // namespace

// m_isNew is settled once, here, and decides the title, the confirm button's text and whether
// there is a Delete button. With WA_DeleteOnClose the dialog frees itself once it closes, so a
// caller that keeps the pointer must expect it to go.
TaskEditor::TaskEditor(Store& store, const TaskItem& task, QWidget* parent, OnSave onSave)
    : QDialog(parent), m_store(store), m_task(task), m_onSave(std::move(onSave)),
      m_isNew(TaskEditing::isNew(store.db(), task)) {
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_isNew ? QStringLiteral("New task") : QStringLiteral("Edit task"));
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* form = new WideFormStyle(this);
    // The sheet's own title heads it, as on the other sheets.
    FormSection* details = form->addSection(windowTitle());
    m_title = new QLineEdit(m_task.title, details);
    details->addRow(QStringLiteral("Title"), m_title);
    // textEdited comes from the user's typing and not from setText(). The title counts for
    // canSave(), hence the refresh; the priority, due date, estimate and notes affect neither
    // canSave() nor which rows show, so their handlers do without it.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_task.title = text;
        refresh();
    });

    m_project = new ProjectPicker(store, QStringLiteral("Project"), m_task.projectId, std::nullopt,
                                  QStringLiteral("No project"), details);
    details->addRow(m_project->label(), m_project);
    connect(m_project, &ProjectPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        m_task.projectId = id;
        refresh();
    });

    m_status = new QComboBox(details);
    for (TaskStatus status : allCases<TaskStatus>())
        m_status->addItem(TaskRules::statusLabel(status), int(status));
    // The enum's value serves as the index, which holds as long as allCases gives the values in
    // order from 0: a status with the value 2 selects the third entry. activated() reports only
    // the user's choices, so selecting from code doesn't run statusChosen().
    m_status->setCurrentIndex(int(m_task.status));
    details->addRow(QStringLiteral("Status"), m_status);
    connect(m_status, &QComboBox::activated, this, &TaskEditor::statusChosen);

    m_priority = new QComboBox(details);
    for (Priority priority : allCases<Priority>())
        m_priority->addItem(TaskRules::priorityLabel(priority), int(priority));
    m_priority->setCurrentIndex(int(m_task.priority));
    details->addRow(QStringLiteral("Priority"), m_priority);
    connect(m_priority, &QComboBox::activated, this,
            [this](int index) { m_task.priority = Priority(m_priority->itemData(index).toInt()); });

    m_due =
        new OptionalDatePicker(QStringLiteral("Due date"), m_task.dueDate, QStringLiteral("None"), details);
    details->addRow(m_due->label(), m_due);
    connect(m_due, &OptionalDatePicker::dateEdited, this,
            [this](const std::optional<QDateTime>& date) { m_task.dueDate = date; });

    FormField* estimate =
        FormField::number(QStringLiteral("Time estimate, for planning (hours)"), QString(), details);
    m_estimate = estimate->numberField();
    m_estimate->setValue(m_task.estimateHours);
    estimate->setToolTip(
        QStringLiteral("How long you expect the task to take. It isn't counted as time worked: "
                       "use Add time below for that."));
    details->addRow(estimate);
    connect(m_estimate, &NumberField::valueEdited, this,
            [this](double value) { m_task.estimateHours = value; });

    m_notes = new FormTextEditor(m_task.notes, Qt::AlignLeft, details);
    m_notes->setMinimumHeight(90);
    m_notes->setMaximumHeight(110);
    details->addRow(QStringLiteral("Notes"), m_notes);
    connect(m_notes, &FormTextEditor::textEdited, this, [this](const QString& text) { m_task.notes = text; });

    FormSection* time = m_time = form->addSection(QStringLiteral("Time"));
    m_logged = new QLabel(Fmt::hours(TaskEditing::loggedSoFar(store.db(), m_task)), time);
    time->addRow(QStringLiteral("Logged so far"), m_logged);
    m_hint = new FitLabel(QStringLiteral("Choose a project to log time against this task."), time);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    time->addRow(m_hint);
    m_addHours = new QLineEdit(time);
    m_addHoursRow = time->addRow(QStringLiteral("Add time (e.g. 1.5 or 1:30)"), m_addHours);
    // Both the Save button and the visible time rows depend on this text, so each keystroke
    // refreshes them as well as the field's readable mark.
    connect(m_addHours, &QLineEdit::textEdited, this, [this](const QString& text) {
        NumberField::showReadable(m_addHours, hoursReadable(text));
        refresh();
    });
    m_addNote = new QLineEdit(time);
    m_addNoteRow = time->addRow(QStringLiteral("What was done (optional)"), m_addNote);
    m_billable = new QCheckBox(QStringLiteral("Billable"), time);
    m_billable->setChecked(TaskEditing::initialBillable(store.db(), m_task));
    time->addRow(m_billable);
    time->setFooter(
        QStringLiteral("Time added here shows on the project's Time tab and, once the task is done, "
                       "can go on an invoice as its own line. The time estimate above is only for "
                       "planning and isn't counted as time worked."));
    column->addWidget(form, 1);

    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setContentsMargins(20, 8, 20, 0);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, Theme::status(StatusColor::errorText, warning));
    m_problem->setPalette(warning);
    m_problem->hide();
    column->addWidget(m_problem);

    auto* buttons = new SheetButtons(this, m_isNew ? QStringLiteral("Add task") : QStringLiteral("Save"));
    if (!m_isNew) {
        m_delete = buttons->addLeading(QStringLiteral("Delete"));
        // Works by id alone: unsaved edits in the copy are dropped, and m_onSave isn't called.
        connect(m_delete, &QPushButton::clicked, this, [this] {
            Bin::binTask(m_store, m_task.id);
            accept();
        });
    }
    m_cancel = buttons->cancelButton();
    m_save = buttons->confirmButton();
    connect(m_save, &QPushButton::clicked, this, &TaskEditor::save);
    column->addWidget(buttons);

    // Comes after the buttons are made, because refresh() uses m_save and m_problem as well as the
    // form's rows.
    refresh();
    resize(sheetWidth, 780);
}

TaskEditor* TaskEditor::openTask(Store& store, const QUuid& id, QWidget* parent, OnSave onSave) {
    // The constructor copies the task, so the editor doesn't hold on to this pointer into the
    // store.
    const TaskItem* task = store.db().tasks.byId(id);
    if (!task)
        return nullptr;
    auto* editor = new TaskEditor(store, *task, parent, std::move(onSave));
    editor->open();
    return editor;
}

TaskEditor* TaskEditor::openNew(Store& store, const std::optional<QUuid>& projectId, QWidget* parent,
                                OnSave onSave) {
    auto* editor = new TaskEditor(store, TaskEditing::draft(projectId), parent, std::move(onSave));
    editor->open();
    return editor;
}

void TaskEditor::statusChosen(int index) {
    const auto status = TaskStatus(m_status->itemData(index).toInt());
    if (status == m_task.status)
        return;
    // estimateFill gets the task with its old status and the new one beside it, so it must run
    // before m_task.status changes. setText() doesn't emit textEdited, so the refresh() below is
    // what brings the rows and the Save button in line with the filled hours.
    if (const auto fill = TaskEditing::estimateFill(m_store.db(), m_task, status, m_addHours->text()))
        m_addHours->setText(*fill);
    m_task.status = status;
    refresh();
}

void TaskEditor::refresh() {
    // Without a project the time fields give way to the hint; typed hours keep them in view, so
    // they can be cleared or a project chosen for them.
    const bool fields = m_task.projectId.has_value() || !m_addHours->text().isEmpty();
    // Without a project and with no hours typed, the hint stands alone; without a project but with
    // 1.5 typed, the hint and the three time rows all show; with a project, the rows show without
    // the hint.
    m_time->setRowVisible(m_hint, !m_task.projectId);
    m_time->setRowVisible(m_addHoursRow, fields);
    m_time->setRowVisible(m_addNoteRow, fields);
    m_time->setRowVisible(m_billable, fields);
    SheetButtons::allow(m_save, TaskEditing::canSave(m_task.title, m_addHours->text()));
    // A message on show is taken down once nothing stands in the way of saving. Only save() puts
    // one up, so typing doesn't raise errors.
    if (m_problem->isVisible() && !TaskEditing::saveProblem(m_store.db(), m_task, m_addHours->text()))
        m_problem->hide();
}

void TaskEditor::save() {
    // save() is public and can be called without the button, so the button's own condition is
    // tested again.
    if (!TaskEditing::canSave(m_task.title, m_addHours->text()))
        return;
    if (const auto problem = TaskEditing::saveProblem(m_store.db(), m_task, m_addHours->text())) {
        m_problem->setText(*problem);
        m_problem->show();
        return;
    }
    const auto saved =
        TaskEditing::save(m_store, m_task, m_addHours->text(), m_addNote->text(), m_billable->isChecked());
    if (!saved)
        return;
    // The callback gets the task as TaskEditing::save() returned it, not m_task, and runs before
    // the sheet closes.
    if (m_onSave)
        m_onSave(*saved);
    accept();
}
