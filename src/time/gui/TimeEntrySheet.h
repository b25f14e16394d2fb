/*
 * Declares a dialog that edits its own copy of a TimeEntryDraft and reaches the store through a
 * reference; the accessors expose its widgets and the draft as it stands.
 */
#pragma once

#include "time/core/TimeEntryDraft.h"

#include <QDialog>

class ProjectPicker;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Store;

// Logs one new time entry or edits a free one: project, task, date, hours ("1.5" or "1:30"),
// note and billable. Nothing is written before "Log time"/"Save" or "Delete".
class TimeEntrySheet : public QDialog {
    Q_OBJECT
public:
    TimeEntrySheet(Store& store, const TimeEntryDraft& draft, QWidget* parent = nullptr);

    // Follows the user's edits as they are made, before anything is confirmed.
    const TimeEntryDraft& draft() const { return m_draft; }
    ProjectPicker* projectPicker() const { return m_project; }
    QComboBox* taskPicker() const { return m_task; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* hoursField() const { return m_hours; }
    QLineEdit* noteField() const { return m_note; }
    QCheckBox* billableBox() const { return m_billable; }
    QPushButton* confirmButton() const { return m_confirm; }
    // Null when the sheet logs a new entry, so check it before use.
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void projectChosen(const std::optional<QUuid>& project);
    // Rebuilds the whole list from the draft, at construction and after a project is chosen.
    void fillTasks();
    void updateConfirm();
    void confirm();
    void remove();

    // Held by reference: the store must outlive the sheet.
    Store& m_store;
    TimeEntryDraft m_draft;
    ProjectPicker* m_project;
    QComboBox* m_task;
    QDateEdit* m_date;
    QLineEdit* m_hours;
    QLineEdit* m_note;
    QCheckBox* m_billable;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
