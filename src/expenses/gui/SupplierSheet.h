#pragma once

#include "expenses/core/SupplierDraft.h"

#include <QDialog>

class AppLink;
class FormSection;
class FormTextEditor;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Store;

// Adds or edits one saved supplier and, for a saved one, lists its expenses across projects.
// Nothing is written before "Add subcontractor"/"Save" or "Delete…".
class SupplierSheet : public QDialog {
    Q_OBJECT
public:
    SupplierSheet(Store& store, const Supplier& supplier, QWidget* parent = nullptr);

    const Supplier& supplier() const { return m_draft.supplier; }
    bool isNew() const;
    QLineEdit* nameField() const { return m_name; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* deleteButton() const { return m_delete; }
    AppLink* showAllLink() const { return m_showAllLink; }
    FormSection* spendingSection() const { return m_spending; }
    // The expense rows shown now.
    int shownRows() const { return m_shownRows; }

private:
    QLineEdit* addLine(FormSection* section, const QString& title, QString Supplier::*field,
                       const QString& placeholder = {});
    void refreshExpenses();
    void save();
    void remove();

    Store& m_store;
    SupplierDraft m_draft;
    bool m_new;
    bool m_showAll = false;
    int m_shownRows = 0;
    QLineEdit* m_name = nullptr;
    FormTextEditor* m_notes = nullptr;
    FormSection* m_spending = nullptr;
    QWidget* m_rows = nullptr;
    AppLink* m_showAllLink = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_confirm = nullptr;
};
