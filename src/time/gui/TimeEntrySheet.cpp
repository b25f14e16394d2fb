/*
 * Builds a window-modal form around its own copy of a draft. Handlers on the fields put the user's
 * edits into that copy, and the sheet has the draft applied to the store only in confirm() and
 * remove(), which then close it. Choosing a project reworks the draft first and refills the task
 * list from it, because the choices depend on the project. Project and hours edits also decide
 * anew whether the confirm button is allowed.
 */
#include "time/gui/TimeEntrySheet.h"

#include "model/core/DayRules.h"
#include "store/core/Store.h"
#include "time/core/ParseHours.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/ProjectPicker.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/WideFormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TimeEntrySheet::TimeEntrySheet(Store& store, const TimeEntryDraft& draft, QWidget* parent)
    : QDialog(parent), m_store(store), m_draft(draft) {
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, so whoever keeps a pointer to it needs a guarded one,
    // as TimeTableActions does with its QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_draft.title());
    setFixedWidth(560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* form = new WideFormStyle(this);
    FormSection* section = form->addSection(m_draft.title());
    m_project = new ProjectPicker(store, QStringLiteral("Project"), m_draft.projectId, std::nullopt,
                                  QStringLiteral("No project"), section);
    section->addRow(m_project->label(), m_project);
    connect(m_project, &ProjectPicker::selectionEdited, this, &TimeEntrySheet::projectChosen);

    m_task = new QComboBox(section);
    m_task->setAccessibleName(QStringLiteral("Task"));
    m_task->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    section->addRow(QStringLiteral("Task"), m_task);
    // activated fires only for the user's own choice, so the clear() and setCurrentIndex() calls
    // in fillTasks() can't overwrite the draft's task. The "None" item carries no data: its
    // invalid QVariant becomes an empty task id.
    connect(m_task, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_task->itemData(index);
        m_draft.entry.taskId = id.isValid() ? std::optional(id.toUuid()) : std::nullopt;
    });

    // The stored instant is shown as a local calendar day: 23:30 UTC on 4 May reads 5 May at
    // UTC+2.
    m_date = new QDateEdit(m_draft.entry.date.toLocalTime().date(), section);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_date->setAccessibleName(QStringLiteral("Date"));
    section->addRow(QStringLiteral("Date"), m_date);
    connect(m_date, &QDateEdit::dateChanged, this,
            [this](const QDate& day) { m_draft.entry.date = DayRules::onDay(m_draft.entry.date, day); });

    const QString hoursTitle = QStringLiteral("Hours (e.g. 1.5 or 1:30)");
    m_hours = new QLineEdit(m_draft.hoursText, section);
    m_hours->setAccessibleName(hoursTitle);
    section->addRow(hoursTitle, m_hours);
    // The text is kept as typed, readable or not. The field then shows whether it can be read, and
    // the button follows the draft.
    connect(m_hours, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.hoursText = text;
        NumberField::showReadable(m_hours, hoursReadable(text));
        updateConfirm();
    });

    m_note = new QLineEdit(m_draft.entry.note, section);
    m_note->setAccessibleName(QStringLiteral("Note"));
    section->addRow(QStringLiteral("Note"), m_note);
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.entry.note = text; });

    m_billable = new QCheckBox(QStringLiteral("Billable"), section);
    m_billable->setChecked(m_draft.entry.billable);
    section->addRow(m_billable);
    connect(m_billable, &QCheckBox::toggled, this, [this](bool on) { m_draft.entry.billable = on; });
    column->addWidget(form, 1);

    auto* buttons = new SheetButtons(this, m_draft.confirmTitle());
    // Only an existing entry can be deleted. For a new one m_delete stays null.
    if (m_draft.isEditing()) {
        m_delete = buttons->addLeading(QStringLiteral("Delete"));
        connect(m_delete, &QPushButton::clicked, this, &TimeEntrySheet::remove);
    }
    m_cancel = buttons->cancelButton();
    m_confirm = buttons->confirmButton();
    connect(m_confirm, &QPushButton::clicked, this, &TimeEntrySheet::confirm);
    column->addWidget(buttons);

    // These two need m_task and m_confirm, so they run once all the widgets exist.
    fillTasks();
    updateConfirm();
    resize(560, 390);
}

void TimeEntrySheet::projectChosen(const std::optional<QUuid>& project) {
    // The draft changes before the list is refilled, since fillTasks() reads both the choices and
    // the current task from it.
    m_draft.chooseProject(m_store.db(), project);
    fillTasks();
    updateConfirm();
}

void TimeEntrySheet::fillTasks() {
    m_task->clear();
    m_task->addItem(QStringLiteral("None"));
    // Index 0 is "None", shown when the draft has no task or its task isn't among the choices.
    // With choices A and B and B in the draft, the list holds three items once B is added, so the
    // current index is 2.
    int current = 0;
    for (const TaskItem& task : m_draft.taskChoices(m_store.db())) {
        m_task->addItem(task.title, task.id);
        if (m_draft.entry.taskId == task.id)
            current = m_task->count() - 1;
    }
    m_task->setCurrentIndex(current);
}

void TimeEntrySheet::updateConfirm() {
    SheetButtons::allow(m_confirm, m_draft.canConfirm());
}

void TimeEntrySheet::confirm() {
    // Checked here too, so that the write doesn't depend on the button's state.
    if (!m_draft.canConfirm())
        return;
    // The write comes before accept(), which closes the sheet and so leads to its deletion.
    m_draft.confirm(m_store);
    accept();
}

void TimeEntrySheet::remove() {
    m_draft.remove(m_store);
    accept();
}
