/*
 * Offers a saved supplier or a typed name and writes the choice into the caller's Expense, held by
 * reference, so that expense must outlive the widget. A pick updates the expense first, then the
 * picker, the text and the visible rows from it, and announces the edit last.
 */
#include "expenses/gui/SupplierField.h"

#include "expenses/core/Suppliers.h"
#include "store/core/Store.h"
#include "ui/gui/FormField.h"

#include <QLineEdit>
#include <QVBoxLayout>

SupplierPicker::SupplierPicker(Store& store, const Expense& expense, QWidget* parent)
    : RecordPicker(store, QStringLiteral("Subcontractor"), expense.supplierId, QString(), parent),
      m_typed(expense.supplier) {
    // Called from this constructor because a virtual call in the base constructor would not reach
    // makeOptions() here.
    refresh();
}

QList<PickerOptions::Option> SupplierPicker::makeOptions() const {
    // A throwaway expense carries just the two values the options depend on.
    Expense shown;
    shown.supplierId = selection();
    shown.supplier = m_typed;
    return Suppliers::pickerOptions(m_store.db(), shown);
}

SupplierField::SupplierField(Store& store, Expense& expense, QWidget* parent)
    : QWidget(parent), m_store(store), m_expense(expense) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(18);
    m_picker = new SupplierPicker(store, expense, this);
    m_pickerRow = new FormField(m_picker->label(), m_picker, this);
    rows->addWidget(m_pickerRow);
    connect(m_picker, &RecordPicker::selectionEdited, this, [this](const std::optional<QUuid>& id) {
        Suppliers::choose(m_store.db(), m_expense, id);
        m_picker->setTypedName(m_expense.supplier);
        // setText() doesn't emit textEdited, so a pick announces one edit, not two.
        m_typed->setText(m_expense.supplier);
        refresh();
        Q_EMIT edited();
    });

    m_typed = new QLineEdit(expense.supplier, this);
    m_typed->setPlaceholderText(QStringLiteral("e.g. Picture Library"));
    m_typed->setAccessibleName(QStringLiteral("Supplier"));
    m_typedRow = new FormField(QStringLiteral("Supplier"), m_typed, this);
    rows->addWidget(m_typedRow);
    connect(m_typed, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_expense.supplier = text;
        Q_EMIT edited();
    });
    connect(&store, &Store::changed, this, &SupplierField::refresh);
    refresh();
}

void SupplierField::refresh() {
    m_pickerRow->setVisible(!m_store.db().suppliers.isEmpty());
    m_typedRow->setVisible(!m_expense.supplierId);
}
