/*
 * Works out what a project's expense list shows and deletes an expense from it. The figures and
 * texts are computed afresh from the database and the expenses passed in, with no state kept
 * between calls. Results feed one another: the subtitles take the output of figures(), and
 * tickedText() takes the list that ticked() has already filtered. Charges use the studio's default
 * markup, handed to each expense's own calculation. Only remove() changes anything, and it deals
 * with the receipt file before the workspace.
 */
#include "expenses/core/ProjectExpenses.h"

#include "expenses/core/ExpenseBilling.h"
#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/Suppliers.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Store.h"

#include <algorithm>

QList<Expense> ProjectExpenses::listOrder(QList<Expense> expenses) {
    // For example, expenses dated 3 May, 5 May and 5 May, the last one made latest, come out as
    // third, second, first. When date and creation time both match, neither goes before the other,
    // so the stable sort leaves them as they were.
    std::stable_sort(expenses.begin(), expenses.end(), [](const Expense& a, const Expense& b) {
        if (a.date != b.date)
            return a.date > b.date;
        return a.createdAt > b.createdAt;
    });
    return expenses;
}

ProjectExpenses::Figures ProjectExpenses::figures(const Database& db, const QList<Expense>& expenses) {
    const double markup = db.studio.expenseMarkup;
    Figures figures;
    for (const Expense& expense : expenses) {
        ++figures.count;
        figures.spent += expense.cost;
        // The invoice link is tested before the flag, so no charge is counted twice. Take costs of
        // 40 on an invoice, 60 rechargeable and 10 neither: count is 3, spent is 110,
        // unbilledCount is 1, the charge for the 40 goes to recharged and the charge for the 60 to
        // toRecharge.
        if (expense.invoiceId) {
            figures.recharged += expense.chargeNet(markup);
        } else if (expense.rechargeable) {
            ++figures.unbilledCount;
            figures.toRecharge += expense.chargeNet(markup);
        }
    }
    return figures;
}

QString ProjectExpenses::spentSubtitle(const Database& db, const Figures& figures) {
    QString text = Fmt::count(figures.count, QStringLiteral("expense"));
    if (db.settings.chargesTax())
        text += QStringLiteral(", excluding ") + TaxName::taxWord(db.settings);
    return text;
}

QString ProjectExpenses::toRechargeSubtitle(const Database& db, const Figures& figures) {
    QString text = QString::number(figures.unbilledCount) + QStringLiteral(" not invoiced yet");
    // The note gives the studio default, so it is left out at 0, even if an expense carries its
    // own markup.
    if (db.studio.expenseMarkup > 0)
        text +=
            QStringLiteral(" \u00b7 ") + Fmt::number(db.studio.expenseMarkup) + QStringLiteral("% markup");
    return text;
}

QList<Expense> ProjectExpenses::ticked(const QList<Expense>& expenses, const QSet<QUuid>& chosen) {
    QList<Expense> out;
    // A ticked id that is no longer billable, or no longer in the list, drops out here.
    for (const Expense& expense : expenses)
        if (chosen.contains(expense.id) && ExpenseBilling::isBillable(expense))
            out.append(expense);
    return out;
}

QString ProjectExpenses::tickedText(const Database& db, const QList<Expense>& ticked) {
    if (ticked.isEmpty())
        return QStringLiteral("Tick rechargeable expenses to add them to an invoice.");
    // Sums what it is given without checking billability again, so pass it the result of ticked().
    double sum = 0;
    for (const Expense& expense : ticked)
        sum += expense.chargeNet(db.studio.expenseMarkup);
    return QString::number(ticked.size()) + QStringLiteral(" ticked \u00b7 ") +
           Fmt::money(sum, db.settings.currencyCode) + QLatin1Char(' ') +
           (db.settings.chargesTax() ? QStringLiteral("before ") + TaxName::taxWord(db.settings)
                                     : QStringLiteral("to charge"));
}

QString ProjectExpenses::title(const Expense& expense) {
    return expense.description.isEmpty() ? label(expense.category) : expense.description;
}

QString ProjectExpenses::detailLine(const Database& db, const Expense& expense) {
    // A saved supplier's current name wins; without a link, or with a link to one that isn't
    // saved, the typed name is shown.
    const auto saved = Suppliers::supplier(db, expense.supplierId);
    QStringList parts;
    for (const QString& part :
         {Fmt::day(expense.date), saved ? saved->name : expense.supplier, label(expense.category)})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString ProjectExpenses::vatPaidText(const Database& db, const Expense& expense) {
    // Written as a negation so that a value that is not a number gives no text either, like zero
    // and negative amounts.
    if (!(expense.vatPaid > 0))
        return {};
    return QStringLiteral("+ ") + Fmt::money(expense.vatPaid, db.settings.currencyCode) + QLatin1Char(' ') +
           TaxName::taxWord(db.settings) + QStringLiteral(" paid");
}

QString ProjectExpenses::tickHelp(const Expense& expense) {
    // The flag comes first: an invoiced expense whose flag is off reads "Not rechargeable".
    if (!expense.rechargeable)
        return QStringLiteral("Not rechargeable");
    return expense.invoiceId ? QStringLiteral("Already invoiced")
                             : QStringLiteral("Tick to add to an invoice");
}

namespace {
QString invoiceNumber(const Database& db, const Expense& expense) {
    // A link can outlive its invoice, so a failed lookup falls back to a plain word that still
    // reads well after "On" and "Open".
    const Invoice* invoice = expense.invoiceId ? db.invoices.byId(*expense.invoiceId) : nullptr;
    return invoice ? invoice->number : QStringLiteral("invoice");
}
} // namespace

QString ProjectExpenses::invoiceLinkText(const Database& db, const Expense& expense) {
    return QStringLiteral("On ") + invoiceNumber(db, expense);
}

QString ProjectExpenses::openInvoiceText(const Database& db, const Expense& expense) {
    return QStringLiteral("Open ") + invoiceNumber(db, expense);
}

void ProjectExpenses::remove(Store& store, const QUuid& projectId, const QUuid& expenseId) {
    // A receipt that can't be trashed stops the delete, with the reason already set by
    // trashHeld(). An expense without a receipt goes straight on.
    if (const auto expense = Suppliers::expense(store.db(), projectId, expenseId);
        expense && expense->receipt && !ExpenseReceipts::trashHeld(store, projectId, *expense->receipt))
        return;
    store.update([&](Database& db) {
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project)
            return false;
        QList<Expense> expenses = project->expenseList();
        // removeIf gives the number removed; zero means the expense was already gone, and the
        // project is left unedited.
        if (!expenses.removeIf([&](const Expense& e) { return e.id == expenseId; }))
            return false;
        db.projects.editById(projectId)->setExpenseList(expenses);
        return true;
    });
}
