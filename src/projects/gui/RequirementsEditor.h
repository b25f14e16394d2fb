#pragma once

#include "model/core/Requirement.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class EditableRows;
class EmptyHint;
class QComboBox;
class QLineEdit;
class QPushButton;
class Store;
class TaskEditor;

// The Requirements tab: what the client and the studio must provide, ticked by hand or by the
// task made from them, and an add bar.
class RequirementsEditor : public QWidget {
    Q_OBJECT
public:
    RequirementsEditor(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    void add();
    // Opens the task editor on a new task made from the requirement; saving links the two.
    void makeTask(const QUuid& requirementId);
    // Opens the requirement's linked task in the task editor.
    void openTask(const QUuid& requirementId);
    TaskEditor* taskEditor() const;

    EditableRows* rows(RequirementOwner owner) const;
    EmptyHint* hint(RequirementOwner owner) const;
    QComboBox* ownerPicker() const { return m_owner; }
    QLineEdit* draftField() const { return m_draft; }
    QPushButton* addButton() const { return m_add; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    QWidget* makeRow(const QUuid& requirementId);

    Store& m_store;
    QUuid m_projectId;
    EditableRows* m_clientRows;
    EditableRows* m_teamRows;
    EmptyHint* m_clientHint;
    EmptyHint* m_teamHint;
    QComboBox* m_owner;
    QLineEdit* m_draft;
    QPushButton* m_add;
    QPointer<TaskEditor> m_taskEditor;
};
