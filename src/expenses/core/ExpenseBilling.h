#pragma once

#include "model/core/Invoice.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

struct Database;
struct Expense;
class Store;

// Rechargeable expenses put on invoices: one line each, at the charge to the client.
namespace ExpenseBilling {

// Rechargeable and on no invoice yet.
bool isBillable(const Expense& expense);
// The project's billable expenses in stored order; empty for an unknown project.
QList<Expense> unbilledExpenses(const Database& db, const QUuid& projectId);

// "Expense: <description or category> – <typed supplier>", plus " (disbursement)".
QString lineDescription(const Expense& expense);
// One line per expense in the given order: the charge with the studio markup, at the default
// tax rate, or at cost and rate 0 for a disbursement.
QList<InvoiceLine> expenseLines(const Database& db, const QList<Expense>& expenses);

// Whether expenses may go onto the invoice: a draft in the business currency (expenses carry
// no currency of their own, so any other would relabel their amounts).
bool takesExpenses(const Database& db, const Invoice& invoice);
// The project's drafts that take expenses, in workspace order.
QList<Invoice> projectDrafts(const Database& db, const QUuid& projectId);

// Bills the chosen billable expenses of the project, in the project's order: into the draft
// `into`, or a new invoice when `into` is none or names no invoice. One change. Nothing when
// nothing could be billed, or when `into` names an invoice that doesn't take expenses.
std::optional<Invoice> invoiceExpenses(Store& store, const QUuid& projectId, const QSet<QUuid>& ids,
                                       const std::optional<QUuid>& into);

} // namespace ExpenseBilling
