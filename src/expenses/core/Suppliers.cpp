/*
 * Links expenses to saved suppliers, totals the spending and keeps both sides in step when a
 * supplier is renamed or removed. An expense belongs to a supplier by its link or, only when it
 * has no link, by its typed name folded through nameKey(). That rule is applied in two places,
 * expensesFor() and spendingBySupplier(), which must agree or the list and the single supplier's
 * figures would differ. Both add costs through the same helper. Changes go through the store, so a
 * supplier and its linked expenses are updated in one step.
 */
#include "expenses/core/Suppliers.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Store.h"

#include <QCollator>

#include <algorithm>

namespace {
// Spaces and tabs off both ends (line breaks stay), then lower case.
QString nameKey(const QString& name) {
    // Two indexes close in on the text from both ends: "\t Ann Lee " becomes "ann lee". A name of
    // blanks only stops with start equal to end and gives an empty key, which callers must not
    // treat as a match.
    qsizetype start = 0;
    qsizetype end = name.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start).toLower();
}

QString countText(int count) {
    return Fmt::count(count, QStringLiteral("expense"));
}

// Rewrites the expenses linked to the supplier, in every project that has one.
template <class Edit> void editLinkedExpenses(Database& db, const QUuid& supplierId, Edit edit) {
    // Projects are read through const access and opened for editing only when an expense in them
    // has changed.
    for (qsizetype p = 0; p < db.projects.size(); ++p) {
        QList<Expense> expenses = std::as_const(db.projects)[p].expenseList();
        bool any = false;
        for (Expense& expense : expenses)
            if (expense.supplierId == supplierId) {
                edit(expense);
                any = true;
            }
        if (any)
            db.projects[p].setExpenseList(expenses);
    }
}
} // namespace

QString Suppliers::kindLabel(SupplierKind kind) {
    return kind == SupplierKind::supplier ? QStringLiteral("Supplier") : QStringLiteral("Subcontractor");
}

std::optional<Supplier> Suppliers::supplier(const Database& db, const std::optional<QUuid>& id) {
    if (!id)
        return std::nullopt;
    const Supplier* found = db.suppliers.byId(*id);
    return found ? std::optional<Supplier>(*found) : std::nullopt;
}

std::optional<Expense> Suppliers::expense(const Database& db, const QUuid& projectId, const QUuid& id) {
    const Project* project = db.projects.byId(projectId);
    // A project may have no expense list at all, which is different from an empty one and must be
    // tested before the loop.
    if (!project || !project->expenses)
        return std::nullopt;
    for (const Expense& expense : *project->expenses)
        if (expense.id == id)
            return expense;
    return std::nullopt;
}

QList<Suppliers::SupplierExpense> Suppliers::expensesFor(const Database& db, const Supplier& supplier) {
    const QString key = nameKey(supplier.name);
    QList<SupplierExpense> found;
    for (const Project& project : db.projects) {
        if (!project.expenses)
            continue;
        for (const Expense& expense : *project.expenses) {
            // A link decides alone: an expense linked to another supplier doesn't count here even
            // if the typed name matches. The empty key is ruled out, or an unnamed supplier would
            // collect every unlinked expense without a supplier name.
            const bool counts = expense.supplierId ? *expense.supplierId == supplier.id
                                                   : !key.isEmpty() && nameKey(expense.supplier) == key;
            // Each row holds its own copies, so it stays valid when the database changes later.
            if (counts)
                found.append({project, expense});
        }
    }
    return found;
}

QList<Supplier> Suppliers::sorted(const Database& db) {
    QList<Supplier> list = db.suppliers.toList();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "ann" and "Ann" compare as equal, and the stable sort then keeps them in workspace order.
    std::stable_sort(list.begin(), list.end(), [&](const Supplier& a, const Supplier& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

namespace {
QDateTime suppliersYearStart(const QDateTime& now) {
    // The year is the user's local one. At 23:30 UTC on 31 December, a clock one hour ahead is
    // already in January, so the new year counts, starting at 23:00 UTC.
    const QDate today = now.toLocalTime().date();
    const QDateTime yearStart = QDateTime(QDate(today.year(), 1, 1), QTime(0, 0)).toUTC();
    // If local midnight can't be turned into a valid time, the year counts from now on.
    return yearStart.isValid() ? yearStart : now;
}

void suppliersAdd(Suppliers::Spending& spending, const Expense& expense, const QDateTime& from) {
    spending.all += expense.cost;
    ++spending.count;
    // There is no upper bound, so an expense dated in the future counts as this year's.
    if (expense.date >= from)
        spending.thisYear += expense.cost;
}
} // namespace

Suppliers::Spending Suppliers::spending(const Database& db, const Supplier& supplier, const QDateTime& now) {
    const QDateTime from = suppliersYearStart(now);
    Spending spending;
    for (const SupplierExpense& row : expensesFor(db, supplier))
        suppliersAdd(spending, row.expense, from);
    return spending;
}

QHash<QUuid, Suppliers::Spending> Suppliers::spendingBySupplier(const Database& db, const QDateTime& now) {
    const QDateTime from = suppliersYearStart(now);
    QHash<QUuid, Spending> spending;
    QHash<QString, QList<QUuid>> byName; // suppliers by name key, for expenses with a typed name
    for (const Supplier& supplier : db.suppliers) {
        // Every supplier gets an entry, so one with no expenses shows zeros rather than being
        // absent.
        spending.insert(supplier.id, {});
        const QString key = nameKey(supplier.name);
        // Suppliers can share a key. With "Ann" and " ann " saved, an unlinked expense of 50 typed
        // "ANN" adds 50 to both, as asking for each one separately would. The check keeps a
        // repeated id from being added twice.
        if (!key.isEmpty() && !byName[key].contains(supplier.id))
            byName[key].append(supplier.id);
    }
    // Each supplier's expenses are added in project and expense order, as `spending` adds them.
    for (const Project& project : db.projects) {
        if (!project.expenses)
            continue;
        for (const Expense& expense : *project.expenses) {
            // A link to a supplier that isn't saved is skipped without trying the typed name,
            // matching expensesFor().
            if (expense.supplierId) {
                const auto it = spending.find(*expense.supplierId);
                if (it != spending.end())
                    suppliersAdd(*it, expense, from);
                continue;
            }
            // Saves folding the name when nothing can match.
            if (expense.supplier.isEmpty() || byName.isEmpty())
                continue;
            const auto named = byName.constFind(nameKey(expense.supplier));
            if (named == byName.cend())
                continue;
            // Ids in byName were all given an entry above, so this lookup doesn't create one.
            for (const QUuid& id : *named)
                suppliersAdd(spending[id], expense, from);
        }
    }
    return spending;
}

QString Suppliers::displayName(const Supplier& supplier) {
    return supplier.name.isEmpty() ? QStringLiteral("Unnamed") : supplier.name;
}

QString Suppliers::detailLine(const Supplier& supplier) {
    QStringList parts;
    for (const QString& part : {supplier.contact, supplier.email, supplier.phone})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString Suppliers::thisYearText(const Database& db, const Spending& spending) {
    return Fmt::money(spending.thisYear, db.settings.currencyCode) + QStringLiteral(" this year");
}

QString Suppliers::allText(const Database& db, const Spending& spending) {
    return Fmt::money(spending.all, db.settings.currencyCode) + QStringLiteral(" in all \u00b7 ") +
           countText(spending.count);
}

QString Suppliers::screenHint(const Settings& settings) {
    const QString sameName = QStringLiteral("Expenses typed with the same name count too.");
    if (!settings.chargesTax())
        return sameName;
    return QStringLiteral("Costs are excluding ") + TaxName::taxWord(settings) +
           QStringLiteral(" you can reclaim. ") + sameName;
}

QList<Suppliers::SupplierExpense> Suppliers::sheetExpenses(const Database& db, const Supplier& supplier) {
    QList<SupplierExpense> rows = expensesFor(db, supplier);
    // Only dates are compared, so expenses of the same date stay in project and expense order.
    std::stable_sort(rows.begin(), rows.end(), [](const SupplierExpense& a, const SupplierExpense& b) {
        return a.expense.date > b.expense.date;
    });
    return rows;
}

QString Suppliers::sheetRowText(const SupplierExpense& row) {
    QString text =
        Fmt::day(row.expense.date) + QStringLiteral(" \u00b7 ") + PickerOptions::projectText(row.project);
    if (!row.expense.description.isEmpty())
        text += QStringLiteral(" \u00b7 ") + row.expense.description;
    return text;
}

QString Suppliers::sheetFooter(const Database& db, const Supplier& supplier,
                               const QList<SupplierExpense>& rows) {
    if (rows.isEmpty())
        return QStringLiteral("Add an expense on a project and pick ") +
               (supplier.name.isEmpty() ? QStringLiteral("them") : supplier.name) +
               QStringLiteral(" as the subcontractor.");
    double sum = 0;
    bool receipts = false;
    // Sum and count cover just the rows passed in, so a shortened list would give a smaller total.
    // One receipt is enough to add the paperclip hint.
    for (const SupplierExpense& row : rows) {
        sum += row.expense.cost;
        receipts = receipts || row.expense.receipt.has_value();
    }
    QString text = Fmt::money(sum, db.settings.currencyCode) + QStringLiteral(" across ") +
                   countText(int(rows.size())) + QLatin1Char('.');
    if (receipts)
        text += QStringLiteral(" The paperclip opens the receipt or invoice.");
    return text;
}

void Suppliers::save(Store& store, const Supplier& supplier) {
    store.update([&](Database& db) {
        const Supplier* saved = std::as_const(db.suppliers).byId(supplier.id);
        if (!saved) {
            db.suppliers.append(supplier);
            return;
        }
        // Copied before the replacement below, since the saved supplier is about to be overwritten
        // and the rename test needs its former name.
        const QString oldName = saved->name;
        *db.suppliers.editById(supplier.id) = supplier;
        // Only linked expenses follow a rename. Unlinked ones keep the old typed name and stop
        // counting for this supplier unless the new name has the same key.
        if (supplier.name != oldName)
            editLinkedExpenses(db, supplier.id, [&](Expense& expense) { expense.supplier = supplier.name; });
    });
}

void Suppliers::remove(Store& store, const QUuid& id) {
    store.update([&](Database& db) {
        if (!std::as_const(db.suppliers).containsId(id))
            return false;
        db.suppliers.removeIf([&](const Supplier& s) { return s.id == id; });
        // With the link cleared, these expenses count by typed name again, so a supplier saved
        // later under that name picks them up.
        editLinkedExpenses(db, id, [](Expense& expense) { expense.supplierId.reset(); });
        return true;
    });
}

QList<PickerOptions::Option> Suppliers::pickerOptions(const Database& db, const Expense& expense) {
    QList<PickerOptions::Option> options{{std::nullopt, QStringLiteral("None (type a supplier)")}};
    for (const Supplier& saved : sorted(db))
        options.append({saved.id, saved.name});
    // The extra entry takes its label from the expense's typed name, as there is no saved supplier
    // to ask.
    if (expense.supplierId && !db.suppliers.containsId(*expense.supplierId))
        options.append({expense.supplierId, expense.supplier});
    return options;
}

void Suppliers::choose(const Database& db, Expense& expense, const std::optional<QUuid>& supplierId) {
    expense.supplierId = supplierId;
    // Choosing none clears the link but leaves the typed name and the category as they are.
    if (const auto saved = supplier(db, supplierId)) {
        expense.supplier = saved->name;
        expense.category = ExpenseCategory::subcontractor;
    }
}
