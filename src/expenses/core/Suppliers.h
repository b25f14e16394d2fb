#pragma once

#include "model/core/Project.h"
#include "model/core/Supplier.h"
#include "ui/core/PickerOptions.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct Database;
struct Settings;
class Store;

// The saved suppliers and subcontractors, and what the studio spent with each.
namespace Suppliers {

// "Supplier" or "Subcontractor".
QString kindLabel(SupplierKind kind);

// The first saved supplier with the id; nothing for none or an unknown id.
std::optional<Supplier> supplier(const Database& db, const std::optional<QUuid>& id);
// The first expense with the id in the first project with `projectId`.
std::optional<Expense> expense(const Database& db, const QUuid& projectId, const QUuid& id);

struct SupplierExpense {
    Project project;
    Expense expense;
};
// Every expense that counts for the supplier, in project and expense order: linked to it, or
// unlinked with the same typed name (trimmed of spaces and tabs, any case).
QList<SupplierExpense> expensesFor(const Database& db, const Supplier& supplier);

// By name in the user's locale, any case; equal names keep their workspace order.
QList<Supplier> sorted(const Database& db);

struct Spending {
    double thisYear = 0; // dated from the start of the calendar year that holds `now` on
    double all = 0;
    int count = 0;
};
Spending spending(const Database& db, const Supplier& supplier, const QDateTime& now);
// The spending of every saved supplier by id, as `spending` gives it, in one pass over the
// expenses (for the list of them all).
QHash<QUuid, Spending> spendingBySupplier(const Database& db, const QDateTime& now);

// "Unnamed" for an empty name.
QString displayName(const Supplier& supplier);
// Contact, e-mail and phone that are not empty, joined by " · ".
QString detailLine(const Supplier& supplier);
// Trailing column: "<money> this year" and "<money> in all · N expense(s)".
QString thisYearText(const Database& db, const Spending& spending);
QString allText(const Database& db, const Spending& spending);
// The hint beside "Add subcontractor".
QString screenHint(const Settings& settings);

// The supplier sheet's expenses: newest first, equal dates in the order found.
QList<SupplierExpense> sheetExpenses(const Database& db, const Supplier& supplier);
inline constexpr int shownExpenses = 12;
// "<date> · <project> · <description>".
QString sheetRowText(const SupplierExpense& row);
// The section footer of the sheet.
QString sheetFooter(const Database& db, const Supplier& supplier, const QList<SupplierExpense>& rows);

// Adds the supplier, or replaces the saved one with its id; a rename also renames the typed
// supplier of the expenses linked to it. One change.
void save(Store& store, const Supplier& supplier);
// Removes the supplier; its expenses keep their typed name and lose the link. One change.
void remove(Store& store, const QUuid& id);

// The picker's entries: "None (type a supplier)", then the saved suppliers in order; a link to
// a supplier that isn't saved gets one more entry, so it can still be shown.
QList<PickerOptions::Option> pickerOptions(const Database& db, const Expense& expense);
// What choosing in the expense sheet's picker does to the working copy: the link, and for a
// saved supplier its name and the category Subcontractor.
void choose(const Database& db, Expense& expense, const std::optional<QUuid>& supplierId);

} // namespace Suppliers
