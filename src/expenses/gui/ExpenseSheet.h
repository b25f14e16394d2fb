/*
 * Ties one ExpenseDraft to the widgets that edit it. The make functions run once, during
 * construction, and fill the widget pointers; after that refresh() and refreshReceipt() carry the
 * draft's state back to the form. The public accessors hand out the live widgets and a read-only
 * view of the draft, so callers can drive the form but change the draft only through its fields.
 */
#pragma once

#include "expenses/core/ExpenseDraft.h"

#include <QDialog>

class FormSection;
class NumberField;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedPicker;
class Store;
class SupplierField;
class WideFormStyle;

// Records a new expense on a project or changes one not yet invoiced. Works on a copy; only the
// confirm button writes the workspace. Receipts attached and dropped during the edit go to the
// Trash; the saved expense's receipt survives an abandoned edit.
class ExpenseSheet : public QDialog {
    Q_OBJECT
public:
    // Keeps a reference to the store, which must outlive the sheet.
    ExpenseSheet(Store& store, const QUuid& projectId, const Expense& expense, QWidget* parent = nullptr);

    const ExpenseDraft& draft() const { return m_draft; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* descriptionField() const { return m_description; }
    SupplierField* supplierField() const { return m_supplier; }
    QComboBox* categoryPicker() const { return m_category; }
    NumberField* costField() const { return m_cost; }
    QWidget* taxPaidRow() const { return m_taxPaidRow; }
    QCheckBox* rechargeBox() const { return m_recharge; }
    QList<QAbstractButton*> treatmentSegments() const;
    QCheckBox* ownMarkupBox() const { return m_ownMarkup; }
    NumberField* markupField() const { return m_markup; }
    QLabel* chargePreview() const { return m_preview; }
    // Null while the draft has a receipt; removeReceiptButton() is null while it has none. Both
    // change whenever the receipt row is rebuilt, so the pointers shouldn't be held on to.
    QPushButton* attachButton() const { return m_attach; }
    QPushButton* removeReceiptButton() const { return m_remove; }
    QPushButton* confirmButton() const { return m_confirm; }
    FormSection* chargingSection() const { return m_charging; }

    void reject() override;

private:
    void makeExpenseSection(WideFormStyle* form);
    QWidget* makeCostRows(QWidget* parent);
    void makeChargingSection(WideFormStyle* form);
    QWidget* makeTreatmentRow(QWidget* parent);
    QWidget* makeMarkupRow(QWidget* parent);
    void makeReceiptSection(WideFormStyle* form);
    void refresh();
    void refreshReceipt();
    void attach();
    void save();

    Store& m_store;
    ExpenseDraft m_draft;
    // The widgets from here down belong to their Qt parents and are not deleted by hand. Those
    // without an initial value are set during construction and mustn't be read before that.
    QDateEdit* m_date;
    QLineEdit* m_description;
    SupplierField* m_supplier;
    QComboBox* m_category;
    QWidget* m_costRow;
    NumberField* m_cost;
    QWidget* m_taxPaidRow;
    NumberField* m_taxPaid;
    FormSection* m_charging;
    QCheckBox* m_recharge;
    QWidget* m_chargeRows;
    QWidget* m_treatmentRow;
    SegmentedPicker* m_treatment;
    QWidget* m_markupRow;
    QCheckBox* m_ownMarkup;
    NumberField* m_markup;
    QLabel* m_preview;
    QWidget* m_receiptRow;
    QPushButton* m_attach = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_confirm;
};
