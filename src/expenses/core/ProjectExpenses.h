#pragma once

#include "model/core/Expense.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

struct Database;
class Store;

// The figures and texts of a project's Expenses tab, and its delete.
namespace ProjectExpenses {

// Newest first by date; on the same instant the later-made first; otherwise stored order.
QList<Expense> listOrder(QList<Expense> expenses);

struct Figures {
    int count = 0;
    int unbilledCount = 0;
    double spent = 0;      // every cost, as a plain sum
    double toRecharge = 0; // charges of the billable expenses
    double recharged = 0;  // charges of the billed ones, whatever their flag says now
};
Figures figures(const Database& db, const QList<Expense>& expenses);

QString spentSubtitle(const Database& db, const Figures& figures);
QString toRechargeSubtitle(const Database& db, const Figures& figures);

// The billable expenses whose ids are ticked, in the order given.
QList<Expense> ticked(const QList<Expense>& expenses, const QSet<QUuid>& chosen);
// The bottom bar's text.
QString tickedText(const Database& db, const QList<Expense>& ticked);

// The row's title: the description, else the category.
QString title(const Expense& expense);
// "<date> · <supplier> · <category>", the empty parts left out.
QString detailLine(const Database& db, const Expense& expense);
// "+ <vatPaid> VAT paid", or empty when nothing was paid.
QString vatPaidText(const Database& db, const Expense& expense);
// The tick box's help: "Tick to add to an invoice", "Already invoiced" or "Not rechargeable".
QString tickHelp(const Expense& expense);
// "On <number>", or "On invoice" when the invoice is gone.
QString invoiceLinkText(const Database& db, const Expense& expense);
// "Open <number>", or "Open invoice".
QString openInvoiceText(const Database& db, const Expense& expense);

// Removes the expense (and trashes its receipt). One change.
void remove(Store& store, const QUuid& projectId, const QUuid& expenseId);

} // namespace ProjectExpenses
