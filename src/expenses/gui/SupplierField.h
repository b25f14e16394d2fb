#pragma once

#include "ui/gui/RecordPicker.h"

#include <QWidget>

class QLineEdit;
class Store;
struct Expense;

// "None (type a supplier)", then the saved suppliers by name.
class SupplierPicker : public RecordPicker {
    Q_OBJECT
public:
    SupplierPicker(Store& store, const Expense& expense, QWidget* parent = nullptr);
    void setTypedName(const QString& name) { m_typed = name; }

protected:
    QList<PickerOptions::Option> makeOptions() const override;

private:
    QString m_typed;
};

// The supplier rows of the expense sheet: the picker of saved suppliers (when there are any) and,
// while none is linked, the typed supplier name. Writes only the sheet's working copy.
class SupplierField : public QWidget {
    Q_OBJECT
public:
    SupplierField(Store& store, Expense& expense, QWidget* parent = nullptr);

    SupplierPicker* picker() const { return m_picker; }
    QWidget* pickerRow() const { return m_pickerRow; }
    QWidget* typedRow() const { return m_typedRow; }
    QLineEdit* typedField() const { return m_typed; }

Q_SIGNALS:
    void edited();

private:
    void refresh();

    Store& m_store;
    Expense& m_expense;
    SupplierPicker* m_picker;
    QWidget* m_pickerRow;
    QWidget* m_typedRow;
    QLineEdit* m_typed;
};
