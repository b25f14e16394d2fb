/*
 * Edits a supplier as a draft kept in the dialog, which reaches the store only through save().
 * Each form line writes its own field of the draft as the user types. A supplier already in the
 * store also gets a list of expenses, rebuilt on store changes and name edits, and a Delete
 * button. Saving and deleting both end in accept().
 */
#include "expenses/gui/SupplierSheet.h"

#include "expenses/core/SupplierDraft.h"
#include "expenses/core/Suppliers.h"
#include "expenses/gui/ReceiptButton.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SupplierSheet::SupplierSheet(Store& store, const Supplier& supplier, QWidget* parent)
    : QDialog(parent), m_store(store), m_draft{supplier} {
    // Decided once, before any widget is made, so that the title, the sections and the buttons
    // agree for as long as the dialog is open.
    m_new = isNew();
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(SupplierDraft::title(m_new));
    setFixedWidth(620);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* form = new WideFormStyle(this);
    // The section heading repeats the window title, which therefore has to be set first.
    FormSection* details = form->addSection(windowTitle());
    m_name = addLine(details, QStringLiteral("Name"), &Supplier::name,
                     QStringLiteral("e.g. Blue Door Photography"));
    addLine(details, QStringLiteral("Contact"), &Supplier::contact, QStringLiteral("Who you deal with"));
    addLine(details, QStringLiteral("Email"), &Supplier::email);
    addLine(details, QStringLiteral("Phone"), &Supplier::phone);
    addLine(details, QStringLiteral("Website"), &Supplier::website);
    m_notes = new FormTextEditor(m_draft.supplier.notes, Qt::AlignLeft, details);
    m_notes->setMinimumHeight(60);
    m_notes->setMaximumHeight(120);
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    details->addRow(QStringLiteral("Notes"), m_notes);
    connect(m_notes, &FormTextEditor::textEdited, this,
            [this](const QString& text) { m_draft.supplier.notes = text; });

    if (!m_new) {
        m_spending = form->addSection(QStringLiteral("Spending and invoices"));
        m_rows = new QWidget(m_spending);
        new QVBoxLayout(m_rows);
        m_rows->layout()->setContentsMargins(0, 0, 0, 0);
        m_rows->layout()->setSpacing(6);
        m_spending->addRow(m_rows);
        // Receipts attached from a row land in the workspace at once.
        connect(&store, &Store::changed, this, &SupplierSheet::refreshExpenses);
        // Slots run in the order they were connected. addLine() connected the draft's update to
        // this signal earlier, so the list is rebuilt with the new name, not the one before the
        // last key press.
        connect(m_name, &QLineEdit::textEdited, this, &SupplierSheet::refreshExpenses);
        refreshExpenses();
    }
    column->addWidget(form, 1);

    auto* buttons = new SheetButtons(this, SupplierDraft::confirmTitle(m_new));
    if (!m_new) {
        m_delete = buttons->addLeading(QStringLiteral("Delete\u2026"));
        connect(m_delete, &QPushButton::clicked, this, &SupplierSheet::remove);
    }
    m_confirm = buttons->confirmButton();
    connect(m_confirm, &QPushButton::clicked, this, &SupplierSheet::save);
    column->addWidget(buttons);
    // Sets the starting state, as textEdited comes only from typing. The connection below also
    // runs after the draft's update, so canSave() judges the current text.
    SheetButtons::allow(m_confirm, m_draft.canSave());
    connect(m_name, &QLineEdit::textEdited, this,
            [this] { SheetButtons::allow(m_confirm, m_draft.canSave()); });
    resize(620, m_new ? 520 : 680);
}

bool SupplierSheet::isNew() const {
    return m_draft.isNew(m_store.db());
}

// The member pointer picks which field of the draft the line shows and writes: with
// &Supplier::email, typing changes m_draft.supplier.email and nothing else.
QLineEdit* SupplierSheet::addLine(FormSection* section, const QString& title, QString Supplier::*field,
                                  const QString& placeholder) {
    auto* line = new QLineEdit(m_draft.supplier.*field, section);
    line->setPlaceholderText(placeholder);
    line->setAccessibleName(title);
    section->addRow(title, line);
    connect(line, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { m_draft.supplier.*field = text; });
    return line;
}

// Needs m_rows and m_spending, which exist only for a stored supplier; the calls and connections
// are made in that branch alone. It searches with the draft, so unsaved edits count.
void SupplierSheet::refreshExpenses() {
    const Database& db = m_store.db();
    const QList<Suppliers::SupplierExpense> rows = Suppliers::sheetExpenses(db, m_draft.supplier);
    auto* layout = static_cast<QVBoxLayout*>(m_rows->layout());
    Ui::clearLayout(layout);
    // The old link was cleared with the rows, so the pointer must not be kept; it stays null
    // unless a new link is made below.
    m_showAllLink = nullptr;
    if (rows.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No expenses yet."), m_rows);
        none->setTextFormat(Qt::PlainText);
        none->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(none);
    }
    // If the limit were 5, 8 rows would give 5 lines and a "Show all 8" link, while exactly 5 rows
    // would give no link.
    const bool all = m_showAll || rows.size() <= Suppliers::shownExpenses;
    m_shownRows = int(all ? rows.size() : Suppliers::shownExpenses);
    for (int i = 0; i < m_shownRows; ++i) {
        const Suppliers::SupplierExpense& row = rows[i];
        auto* line = new QWidget(m_rows);
        auto* parts = new QHBoxLayout(line);
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(6);
        // One line, cut at the end when too long.
        auto* text = new FitLabel(Suppliers::sheetRowText(row), line);
        text->setMaxLines(1);
        text->setToolTip(text->text());
        parts->addWidget(text, 1);
        // The rows can come from different projects, so each button gets the project of its own
        // row.
        parts->addWidget(new ReceiptButton(m_store, row.project.id, row.expense, line));
        parts->addSpacing(12);
        auto* cost = new QLabel(Fmt::money(row.expense.cost, db.settings.currencyCode), line);
        cost->setTextFormat(Qt::PlainText);
        parts->addWidget(cost);
        layout->addWidget(line);
    }
    if (!all) {
        m_showAllLink = new AppLink(QStringLiteral("Show all ") + QString::number(rows.size()), m_rows);
        connect(m_showAllLink, &QAbstractButton::clicked, this, [this] {
            // Stays set while the dialog lives, so later rebuilds keep the full list.
            m_showAll = true;
            refreshExpenses();
        });
        layout->addWidget(m_showAllLink, 0, Qt::AlignLeft);
    }
    // The footer is given all the rows, including those not shown yet.
    m_spending->setFooter(Suppliers::sheetFooter(db, m_draft.supplier, rows));
    Ui::contentsChanged(m_rows);
}

void SupplierSheet::save() {
    // A failed save leaves the dialog open with the draft intact.
    if (m_draft.save(m_store))
        accept();
}

void SupplierSheet::remove() {
    if (!Ui::confirm(this,
                     QStringLiteral("Delete ") + Fmt::named(m_draft.supplier.name) + QStringLiteral("?"),
                     QStringLiteral("Their expenses stay on your projects, with the name kept."),
                     QStringLiteral("Delete")))
        return;
    // Deletion goes by id, and edits not yet saved are dropped with the dialog.
    Suppliers::remove(m_store, m_draft.supplier.id);
    accept();
}
