/*
 * Finds a project's billable expenses, words them as invoice lines and puts them on a draft or a
 * new invoice. An expense counts as billed once it carries an invoiceId. invoiceExpenses() sets
 * that link in the same store update that appends the lines, so the two change together and an
 * expense isn't offered twice.
 */
#include "expenses/core/ExpenseBilling.h"

#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "model/core/Currency.h"
#include "model/core/Database.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

bool ExpenseBilling::isBillable(const Expense& expense) {
    return expense.rechargeable && !expense.invoiceId;
}

QList<Expense> ExpenseBilling::unbilledExpenses(const Database& db, const QUuid& projectId) {
    QList<Expense> unbilled;
    if (const Project* project = db.projects.byId(projectId))
        for (const Expense& expense : project->expenseList())
            if (isBillable(expense))
                unbilled.append(expense);
    return unbilled;
}

QString ExpenseBilling::lineDescription(const Expense& expense) {
    // The category stands in only for an empty description, and an empty supplier leaves out the
    // dash. "Train ticket" from "Station" as a disbursement gives "Expense: Train ticket – Station
    // (disbursement)".
    QStringList parts{expense.description.isEmpty() ? label(expense.category) : expense.description};
    if (!expense.supplier.isEmpty())
        parts.append(expense.supplier);
    QString text = QStringLiteral("Expense: ") + parts.join(QStringLiteral(" \u2013 "));
    if (expense.treatment == ExpenseVATTreatment::disbursement)
        text += QStringLiteral(" (disbursement)");
    return text;
}

QList<InvoiceLine> ExpenseBilling::expenseLines(const Database& db, const QList<Expense>& expenses) {
    QList<InvoiceLine> lines;
    for (const Expense& expense : expenses) {
        const bool disbursement = expense.treatment == ExpenseVATTreatment::disbursement;
        // Quantity 1 makes the charge the unit price; the expense's id ties the line to its
        // source.
        lines.append(
            InvoiceLine::create(lineDescription(expense), 1, expense.chargeNet(db.studio.expenseMarkup),
                                disbursement ? 0 : db.settings.defaultVAT, QList<QUuid>{expense.id}));
    }
    return lines;
}

bool ExpenseBilling::takesExpenses(const Database& db, const Invoice& invoice) {
    return invoice.status() == InvoiceStatus::draft &&
           Currency::same(invoice.currency(db.settings), db.settings.currencyCode);
}

QList<Invoice> ExpenseBilling::projectDrafts(const Database& db, const QUuid& projectId) {
    QList<Invoice> drafts;
    for (const Invoice& invoice : db.invoices)
        if (invoice.projectId == projectId && takesExpenses(db, invoice))
            drafts.append(invoice);
    return drafts;
}

std::optional<Invoice> ExpenseBilling::invoiceExpenses(Store& store, const QUuid& projectId,
                                                       const QSet<QUuid>& ids,
                                                       const std::optional<QUuid>& into) {
    // Set only once all the checks have passed, so an empty target at the end means nothing was
    // billed.
    std::optional<QUuid> target;
    store.update([&](Database& db) {
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project)
            return false;
        // Checks again inside the update: chosen ids that are unknown, not rechargeable or billed
        // in the meantime drop out.
        auto picked = [&](const Expense& expense) { return ids.contains(expense.id) && isBillable(expense); };
        QList<Expense> expenses = project->expenseList();
        QList<Expense> billed;
        for (const Expense& expense : expenses)
            if (picked(expense))
                billed.append(expense);
        if (billed.isEmpty())
            return false;

        const Invoice* existing = into ? std::as_const(db.invoices).byId(*into) : nullptr;
        if (existing && !takesExpenses(db, *existing))
            return false;
        const QList<InvoiceLine> lines = expenseLines(db, billed);
        if (existing) {
            target = existing->id;
        } else {
            const Invoice made = InvoiceMakers::made(db, project->clientId, projectId, Clock::now());
            db.invoices.append(made);
            target = made.id;
        }
        InvoiceMakers::appendLines(*db.invoices.editById(*target), lines);
        // This copy still has its expenses unlinked, so the same test finds exactly those that
        // were given lines. The whole list is then written back.
        for (Expense& expense : expenses)
            if (picked(expense))
                expense.invoiceId = *target;
        db.projects.editById(projectId)->setExpenseList(expenses);
        return true;
    });
    // Looked up after the update, so the invoice returned has its new lines.
    return target ? Lookups::invoice(store.db(), target) : std::nullopt;
}
