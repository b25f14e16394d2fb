/*
 * Holds one expense while it is added or edited, and words the form around it from the draft and
 * the workspace's settings. The expense reaches the store only through save(), which replaces the
 * one with the same id or appends it. Receipt files need care of their own: removeReceipt() and
 * cancel() discard a file only if the saved expense doesn't use it, while save() sends a replaced
 * one to the Trash.
 */
#include "expenses/core/ExpenseDraft.h"

#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/Suppliers.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Store.h"

ExpenseDraft::ExpenseDraft(const QUuid& projectId, const Expense& expense)
    : m_projectId(projectId), m_expense(expense), m_ownMarkup(expense.markupPercent.has_value()) {}

// Judged by whether the project holds the id now, so the titles change to editing once the draft
// has been saved.
bool ExpenseDraft::isNew(const Database& db) const {
    return !Suppliers::expense(db, m_projectId, m_expense.id);
}

bool ExpenseDraft::canSave() const {
    // A supplier alone is enough to name the expense, but a cost of 0 is not accepted.
    return m_expense.cost > 0 && !(m_expense.description.isEmpty() && m_expense.supplier.isEmpty());
}

void ExpenseDraft::setOwnMarkup(const Database& db, bool on) {
    m_ownMarkup = on;
    // Switching on starts from the studio's markup unless the expense has its own. With a studio
    // markup of 10 and an own one of 15, on keeps 15; off and on again gives 10.
    if (on)
        m_expense.markupPercent = m_expense.markupPercent.value_or(db.studio.expenseMarkup);
    else
        m_expense.markupPercent.reset();
}

QString ExpenseDraft::header(const Database& db) const {
    return isNew(db) ? QStringLiteral("New expense") : QStringLiteral("Edit expense");
}

QString ExpenseDraft::confirmTitle(const Database& db) const {
    return isNew(db) ? QStringLiteral("Add expense") : QStringLiteral("Save");
}

QString ExpenseDraft::costTitle(const Database& db) {
    const QString start = QStringLiteral("Cost, ") + Fmt::symbol(db.settings.currencyCode) + QLatin1Char(' ');
    return start + (db.settings.chargesTax() ? QStringLiteral("(excluding ") + TaxName::taxWord(db.settings) +
                                                   QStringLiteral(" you can reclaim)")
                                             : QStringLiteral("(the full amount you paid)"));
}

bool ExpenseDraft::showsTaxPaid(const Database& db) const {
    // Tax recorded earlier keeps the field in view even if the business no longer charges tax.
    return db.settings.chargesTax() || m_expense.vatPaid > 0;
}

QString ExpenseDraft::treatmentTitle(const Database& db) {
    return db.settings.chargesTax() ? TaxName::tax(db.settings) : QStringLiteral("Charge it");
}

QString ExpenseDraft::treatmentText(const Database& db, ExpenseVATTreatment treatment) {
    // Without tax the choice is put as service or cost, since labels that name the tax would mean
    // nothing there.
    if (db.settings.chargesTax())
        return label(treatment, TaxName::tax(db.settings));
    return treatment == ExpenseVATTreatment::chargeVAT ? QStringLiteral("As part of your service")
                                                       : QStringLiteral("At cost (disbursement)");
}

QString ExpenseDraft::chargePreview(const Database& db) const {
    // The same charge that ExpenseBilling puts on the invoice line, so the preview and the line
    // agree.
    QString text = Fmt::money(m_expense.chargeNet(db.studio.expenseMarkup), db.settings.currencyCode);
    if (db.settings.chargesTax())
        text += (m_expense.treatment == ExpenseVATTreatment::disbursement ? QStringLiteral(", no ")
                                                                          : QStringLiteral(" + ")) +
                TaxName::taxWord(db.settings);
    return text;
}

QString ExpenseDraft::footer(const Database& db) const {
    const bool tax = db.settings.chargesTax();
    const QString word = TaxName::taxWord(db.settings);
    // With tax this ends "at cost with no VAT and no markup." where the tax word is VAT, and
    // without it "at cost with no markup."
    if (m_expense.treatment == ExpenseVATTreatment::disbursement)
        return QStringLiteral("A disbursement is something you paid as the client's agent (in their name), "
                              "passed on at cost with no ") +
               (tax ? word + QStringLiteral(" and no ") : QString()) + QStringLiteral("markup.");
    return QStringLiteral("Charged as part of your service") +
           (tax ? QStringLiteral(", with ") + word + QStringLiteral(" at your usual rate") : QString()) +
           QStringLiteral(". The default markup (") + Fmt::number(db.studio.expenseMarkup) +
           QStringLiteral("%) is set in Settings \u2192 Projects.");
}

// The saved expense's receipt is spared because the edit may still be cancelled. Files are
// compared by stored name; one that differs belongs to this draft alone.
void ExpenseDraft::discard(Store& store, const ProjectFile& file) const {
    const auto saved = Suppliers::expense(store.db(), m_projectId, m_expense.id);
    if (saved && saved->receipt && saved->receipt->storedName == file.storedName)
        return;
    ExpenseReceipts::removeReceipt(store, m_projectId, file);
}

void ExpenseDraft::removeReceipt(Store& store) {
    if (m_expense.receipt)
        discard(store, *m_expense.receipt);
    // Cleared in the draft only. A saved receipt keeps its file until save() finds it no longer
    // used.
    m_expense.receipt.reset();
}

void ExpenseDraft::cancel(Store& store) const {
    if (m_expense.receipt)
        discard(store, *m_expense.receipt);
}

bool ExpenseDraft::save(Store& store) const {
    // The stored receipt this edit replaces or removes goes to the Trash first: one that can't go
    // keeps the expense as it was, and the sheet stays open with the user told why.
    const auto saved = Suppliers::expense(store.db(), m_projectId, m_expense.id);
    // A receipt with the same stored name is left alone. The Trash is tried last, only when the
    // saved file is really being replaced or removed.
    if (saved && saved->receipt &&
        (!m_expense.receipt || m_expense.receipt->storedName != saved->receipt->storedName) &&
        !ExpenseReceipts::trashHeld(store, m_projectId, *saved->receipt))
        return false;
    store.update([&](Database& db) {
        const Project* project = std::as_const(db.projects).byId(m_projectId);
        if (!project)
            return false;
        QList<Expense> expenses = project->expenseList();
        const auto at = std::find_if(expenses.begin(), expenses.end(),
                                     [&](const Expense& e) { return e.id == m_expense.id; });
        if (at != expenses.end()) {
            // Saved as it was: nothing to write, so no empty undo step.
            if (*at == m_expense)
                return false;
            *at = m_expense;
        } else {
            // The id isn't in the project: a new expense, or one removed while it was being
            // edited, goes to the end of the list.
            expenses.append(m_expense);
        }
        db.projects.editById(m_projectId)->setExpenseList(expenses);
        return true;
    });
    // False is kept for a receipt that couldn't be moved; an expense saved without changes counts
    // as a success.
    return true;
}
