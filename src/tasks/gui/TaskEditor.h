#pragma once

#include "model/core/TaskItem.h"

#include "ui/gui/FitLabel.h"

#include <QDialog>

#include <functional>

class FormField;
class FormSection;
class FormTextEditor;
class NumberField;
class OptionalDatePicker;
class ProjectPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Store;

// The sheet that adds a task or edits one, and logs time worked on it in the same step. It edits
// a copy: only "Add task"/"Save" and "Delete" change the workspace.
class TaskEditor : public QDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const TaskItem&)>;

    // `task`: a copy of a stored task, or a new one (TaskEditing::draft) that Save adds.
    // `onSave` runs after a save with the task as written.
    TaskEditor(Store& store, const TaskItem& task, QWidget* parent = nullptr, OnSave onSave = {});

    // Opens the editor window-modally on the stored task with the id; null when it is gone.
    static TaskEditor* openTask(Store& store, const QUuid& id, QWidget* parent, OnSave onSave = {});
    // Opens it on a new task of the project given (none: internal).
    static TaskEditor* openNew(Store& store, const std::optional<QUuid>& projectId, QWidget* parent,
                               OnSave onSave = {});

    const TaskItem& task() const { return m_task; }
    bool isNew() const { return m_isNew; }

    // The parts a user works with, for tests.
    QLineEdit* titleField() const { return m_title; }
    ProjectPicker* projectPicker() const { return m_project; }
    QComboBox* statusPicker() const { return m_status; }
    QComboBox* priorityPicker() const { return m_priority; }
    OptionalDatePicker* duePicker() const { return m_due; }
    NumberField* estimateField() const { return m_estimate; }
    FormTextEditor* notesEditor() const { return m_notes; }
    QLabel* loggedLabel() const { return m_logged; }
    QWidget* projectHint() const { return m_hint; }
    QLineEdit* addHoursField() const { return m_addHours; }
    QLineEdit* addNoteField() const { return m_addNote; }
    QCheckBox* billableBox() const { return m_billable; }
    QLabel* problemLabel() const { return m_problem; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }

    // "Add task" / "Save": writes the task and the typed time, runs the save action and closes;
    // when the typed time can't be logged it says why and keeps the sheet open.
    void save();

private:
    void statusChosen(int index);
    void refresh();

    Store& m_store;
    TaskItem m_task;
    OnSave m_onSave;
    bool m_isNew;

    QLineEdit* m_title;
    ProjectPicker* m_project;
    QComboBox* m_status;
    QComboBox* m_priority;
    OptionalDatePicker* m_due;
    NumberField* m_estimate;
    FormTextEditor* m_notes;
    QLabel* m_logged;
    FormSection* m_time;
    FitLabel* m_hint;
    FormField* m_addHoursRow;
    FormField* m_addNoteRow;
    QLineEdit* m_addHours;
    QLineEdit* m_addNote;
    QCheckBox* m_billable;
    QLabel* m_problem;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_save;
};
