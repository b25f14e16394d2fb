/*
 * Checks how expenses are matched to suppliers and what follows from it: spending sums, the
 * supplier sheet, renaming, deleting and the picker. An expense belongs to a supplier through its
 * supplierId or, when it has no link, through a typed name that matches. Most tests fill a
 * Workspace with add(), act through the Suppliers functions and read the result back from its
 * store. Sums for the year depend on Clock, so the tests that check them fix the time first and
 * cleanup() releases it.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/Suppliers.h"
#include "store/core/Store.h"

#include <QTest>

#include <functional>

namespace SuppliersTestFile {

// Without a supplierId the expense can be matched by its typed name alone; with one, the link
// decides and the name is ignored.
Expense typed(const QString& supplier, double cost, const QDateTime& date,
              std::optional<QUuid> supplierId = std::nullopt) {
    Expense e = Expense::create();
    e.supplier = supplier;
    e.supplierId = supplierId;
    e.cost = cost;
    e.date = date;
    return e;
}

// The order of the members matters: the store is opened with the options of dir, so dir has to be
// made first and destroyed last.
struct Workspace {
    FreshDataDir dir;
    Store store{dir.options()};
    // The spaces around the name are there on purpose: matching has to ignore them on the saved
    // supplier as well as on the typed expense.
    Supplier blueDoor = Supplier::create(QStringLiteral(" Blue Door "));
    Supplier other = Supplier::create(QStringLiteral("Copperleaf"), SupplierKind::supplier);

    // The suppliers reach the store only through this call, so it is needed even for a test
    // without expenses. It replaces both lists, with Copperleaf stored before Blue Door and
    // project Site before Brand.
    void add(const QList<Expense>& site, const QList<Expense>& brand = {}) {
        Project a = Project::create(QStringLiteral("Site"));
        Project b = Project::create(QStringLiteral("Brand"));
        a.setExpenseList(site);
        b.setExpenseList(brand);
        store.update([&](Database& db) {
            db.suppliers = {other, blueDoor};
            db.projects = {a, b};
        });
    }
    // Expenses come project by project, so the ones given as site are first and all()[0] is the
    // first of them.
    QList<Expense> all() const {
        QList<Expense> out;
        for (const Project& p : store.db().projects)
            out += p.expenseList();
        return out;
    }
};

class SuppliersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fixed time is shared by the whole program. Releasing it here also covers a test that
    // stopped at a failed check.
    void cleanup() { Clock::setNow(std::nullopt); }

    void kinds() {
        QCOMPARE(Suppliers::kindLabel(SupplierKind::supplier), QStringLiteral("Supplier"));
        QCOMPARE(Suppliers::kindLabel(SupplierKind::subcontractor), QStringLiteral("Subcontractor"));
        // A supplier made without a kind is a subcontractor, although supplier comes first in the
        // list of cases.
        QCOMPARE(Supplier::create().kind, SupplierKind::subcontractor);
        QCOMPARE(allCases<SupplierKind>(), (QList{SupplierKind::supplier, SupplierKind::subcontractor}));
    }

    void expensesCountByLinkOrByTypedName() {
        Clock::setNow(localTime(2026, 6, 15));
        Workspace w;
        const QDateTime now = Clock::now();
        w.add({typed(QStringLiteral("blue door"), 10, localTime(2025, 12, 31, 23, 30)),
               typed(QStringLiteral("\tBLUE DOOR  "), 20, localTime(2026, 7, 15)),
               typed(QStringLiteral("Blue Door"), 40, now, w.other.id), // linked elsewhere
               typed(QStringLiteral("Somebody"), 80, now, w.blueDoor.id)},
              {typed(QStringLiteral("blue door\n"), 160, now)}); // a line break is not trimmed
        const auto rows = Suppliers::expensesFor(w.store.db(), w.blueDoor);
        // The 10 and 20 match by name, ignoring case and the tab or spaces around it, and the 80
        // matches by link despite its typed "Somebody". The 40 carries the right name but is
        // linked to Copperleaf, so it stays out.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].expense.cost, 10.0);
        QCOMPARE(rows[2].expense.cost, 80.0);
        QCOMPARE(rows[2].project.name, QStringLiteral("Site"));

        const Suppliers::Spending spending = Suppliers::spending(w.store.db(), w.blueDoor, now);
        // 10 + 20 + 80 = 110. The 10 is dated half an hour before 2026 begins in local time, which
        // leaves 100 for this year.
        QCOMPARE(spending.all, 110.0);
        QCOMPARE(spending.thisYear, 100.0); // next month counts, last year's 31 December doesn't
        QCOMPARE(spending.count, 3);
        QCOMPARE(Suppliers::allText(w.store.db(), spending),
                 QStringLiteral("£110.00 in all \u00b7 3 expenses"));
        QCOMPARE(Suppliers::thisYearText(w.store.db(), spending), QStringLiteral("£100.00 this year"));

        // A blank name claims only what is linked to it.
        Supplier blank = Supplier::create(QStringLiteral("  "));
        w.store.update([&](Database& db) { db.suppliers.append(blank); });
        // The supplier is saved but nothing links to it, so the list is empty.
        QVERIFY(Suppliers::expensesFor(w.store.db(), blank).isEmpty());
    }

    // The list's spending of every supplier in one pass equals each supplier's own sum, through
    // edits of every kind that moves it.
    void everySuppliersSpendingAsEachAlone() {
        Clock::setNow(localTime(2026, 6, 15));
        Workspace w;
        const QDateTime now = Clock::now();
        // The fractional costs matter: sums of such doubles can differ in the last bit when added
        // in another order, and the comparison below is exact. The expense with a blank name must
        // not be claimed by any supplier, even once one with a blank name exists.
        w.add(
            {typed(QStringLiteral("blue door"), 10.1, localTime(2025, 12, 31, 23, 30)),
             typed(QStringLiteral("\tBLUE DOOR  "), 20.2, localTime(2026, 7, 15)),
             typed(QStringLiteral("Blue Door"), 40.3, now, w.other.id),
             typed(QStringLiteral("Somebody"), 80.4, now, w.blueDoor.id),
             typed(QStringLiteral("  "), 3, now)},
            {typed(QStringLiteral("blue door\n"), 160, now), typed(QStringLiteral("copperleaf"), 0.7, now)});
        // The id is taken once and used by the edits below. They also read projects[0], which is
        // this same project until the step that removes it.
        const QUuid site = w.store.db().projects[0].id;
        // The steps run in this order on one workspace and aren't undone, so each starts from what
        // the earlier ones left.
        const QList<std::pair<QString, std::function<void()>>> steps{
            {"as made", [] {}},
            {"an expense's cost",
             [&] {
                 w.store.update([&](Database& db) {
                     QList<Expense> list = db.projects[0].expenseList();
                     // Takes Blue Door's expense of 20.2 down to 0.3, so a total kept from before
                     // the edit would be too high.
                     list[1].cost = 0.3;
                     db.projects.editById(site)->setExpenseList(list);
                 });
             }},
            {"a typed expense linked",
             [&] {
                 w.store.update([&](Database& db) {
                     QList<Expense> list = db.projects[0].expenseList();
                     // The link outranks the typed "blue door", so this moves the expense's 10.1
                     // from Blue Door to Copperleaf.
                     list[0].supplierId = w.other.id;
                     db.projects.editById(site)->setExpenseList(list);
                 });
             }},
            {"a supplier renamed to another's name",
             [&] {
                 // Both suppliers now have the same name apart from case and spaces. The single
                 // pass has to share out typed expenses with that name just as the separate sums
                 // do.
                 w.store.update([&](Database& db) { db.suppliers.editById(w.other.id)->name = "BLUE door"; });
             }},
            {"a supplier with a blank name",
             [&] {
                 // A blank supplier joins while an expense typed as two spaces is still there.
                 // Matching the trimmed names alone would wrongly bring the two together.
                 w.store.update(
                     [](Database& db) { db.suppliers.append(Supplier::create(QStringLiteral(" "))); });
             }},
            {"the next year", [] { Clock::setNow(localTime(2027, 1, 2)); }},
            {"a project gone", [&] { w.store.update([&](Database& db) { db.projects.removeAt(0); }); }},
            {"a supplier gone", [&] { w.store.update([&](Database& db) { db.suppliers.removeAt(1); }); }},
        };
        for (const auto& [name, edit] : steps) {
            edit();
            const Database& db = w.store.db();
            // The time is read again at each step. Once the clock stands in 2027, the expenses
            // dated 2026 no longer belong to this year although no data has changed.
            const QHash<QUuid, Suppliers::Spending> all = Suppliers::spendingBySupplier(db, Clock::now());
            // Each supplier needs an entry, even with nothing spent. Without this check a missing
            // one would go unnoticed, because value() below returns a default Spending for an
            // unknown id.
            QCOMPARE(all.size(), db.suppliers.size());
            for (const Supplier& supplier : db.suppliers) {
                const Suppliers::Spending alone = Suppliers::spending(db, supplier, Clock::now());
                const Suppliers::Spending kept = all.value(supplier.id);
                // The doubles are compared with ==, so both ways of summing must agree to the last
                // bit, not just to the penny.
                QVERIFY2(kept.all == alone.all && kept.thisYear == alone.thisYear &&
                             kept.count == alone.count,
                         qPrintable(name + ": " + supplier.name));
            }
        }
    }

    void theSheetListsNewestFirstAndSumsAll() {
        Workspace w;
        QList<Expense> many;
        // Dated 1 to 13 January and added oldest first, so the sheet has to reverse them to show
        // the newest on top.
        for (int i = 0; i < 13; ++i)
            many.append(typed(QStringLiteral("Blue Door"), 1, localTime(2026, 1, 1 + i)));
        many[3].receipt = ProjectFile::create(QStringLiteral("r.pdf"), QStringLiteral("receipt-x-r.pdf"));
        w.add(many);
        const auto rows = Suppliers::sheetExpenses(w.store.db(), w.blueDoor);
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows.first().expense.date, localTime(2026, 1, 13));
        // The footer sums the rows it is given: thirteen at £1 make £13.00.
        QCOMPARE(Suppliers::sheetFooter(w.store.db(), w.blueDoor, rows),
                 QStringLiteral("£13.00 across 13 expenses. The paperclip opens the receipt or invoice."));
        // With no rows the footer tells how to add an expense instead of showing a zero sum.
        QCOMPARE(Suppliers::sheetFooter(w.store.db(), Supplier::create(), {}),
                 QStringLiteral("Add an expense on a project and pick them as the subcontractor."));
        Expense described = many.first();
        described.description = QStringLiteral("Prints");
        const Project project = w.store.db().projects.first();
        // Only the end of the text is checked: the project, then the description as the last part.
        QVERIFY(Suppliers::sheetRowText({project, described})
                    .endsWith(QStringLiteral(" \u00b7 ") + PickerOptions::projectText(project) +
                              QStringLiteral(" \u00b7 Prints")));
    }

    void renamingRewritesLinkedExpensesOnly() {
        Workspace w;
        w.add({typed(QStringLiteral("Blue Door"), 1, Clock::now(), w.blueDoor.id),
               typed(QStringLiteral("blue door"), 2, Clock::now())});
        // The copy keeps its id, which is how save() knows to replace the stored supplier rather
        // than add another.
        Supplier renamed = w.blueDoor;
        renamed.name = QStringLiteral("Red Door ");
        const ActionTrace trace = traceAction(w.store, [&] { Suppliers::save(w.store, renamed); });
        // The supplier and its linked expenses change together, so a single undo takes back both.
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(w.store.db().suppliers.byId(w.blueDoor.id)->name, QStringLiteral("Red Door ")); // untrimmed
        QCOMPARE(w.all()[0].supplier, QStringLiteral("Red Door "));
        QCOMPARE(w.all()[1].supplier, QStringLiteral("blue door"));
        // The expense typed as "blue door" matched before the rename. It keeps its text, no longer
        // fits "Red Door" and drops out, leaving the linked one.
        QCOMPARE(Suppliers::expensesFor(w.store.db(), renamed).size(), 1);

        const Supplier added = Supplier::create(QStringLiteral("New "));
        Suppliers::save(w.store, added);
        // An id the store doesn't know is added at the end, with the name's trailing space kept.
        QCOMPARE(w.store.db().suppliers.last(), added);
    }

    void deletingKeepsTheNameAndDropsTheLink() {
        Workspace w;
        w.add({typed(QStringLiteral("Blue Door"), 1, Clock::now(), w.blueDoor.id)});
        const ActionTrace trace = traceAction(w.store, [&] { Suppliers::remove(w.store, w.blueDoor.id); });
        // Removing the supplier and clearing the links to it is one change, so no expense is left
        // pointing at a supplier that is gone.
        QCOMPARE(trace.changes, 1);
        QVERIFY(!w.store.db().suppliers.containsId(w.blueDoor.id));
        QCOMPARE(w.all()[0].supplier, QStringLiteral("Blue Door"));
        QVERIFY(!w.all()[0].supplierId);
    }

    void thePickerOffersSavedSuppliersByName() {
        Workspace w;
        w.add({});
        Expense e = Expense::create();
        e.supplier = QStringLiteral("typed");
        QList<PickerOptions::Option> options = Suppliers::pickerOptions(w.store.db(), e);
        // The entry for no supplier comes first and has no id; the two saved suppliers follow.
        // They are stored with Copperleaf first, so the order checked below comes from sorting.
        QCOMPARE(options.size(), 3);
        QCOMPARE(options[0].text, QStringLiteral("None (type a supplier)"));
        QVERIFY(!options[0].id);
        QCOMPARE(options[1].id, std::optional<QUuid>(w.blueDoor.id)); // " Blue Door" before "Copperleaf"
        QCOMPARE(options[2].id, std::optional<QUuid>(w.other.id));

        // Choosing a supplier copies its name onto the expense. The category becomes subcontractor
        // even though Copperleaf is of kind supplier.
        Suppliers::choose(w.store.db(), e, w.other.id);
        QCOMPARE(e.supplier, QStringLiteral("Copperleaf"));
        QCOMPARE(e.category, ExpenseCategory::subcontractor);
        Suppliers::choose(w.store.db(), e, std::nullopt);
        QVERIFY(!e.supplierId);
        QCOMPARE(e.supplier, QStringLiteral("Copperleaf")); // left for the user to keep or change

        // A link to a supplier that isn't saved is still shown.
        e.supplierId = QUuid::createUuid();
        options = Suppliers::pickerOptions(w.store.db(), e);
        // The unknown id gets an entry of its own at the end, so the picker can still show what
        // the expense holds.
        QCOMPARE(options.size(), 4);
        QCOMPARE(options.last().id, e.supplierId);
    }

    void rowTextsAndHint() {
        Supplier s = Supplier::create();
        QCOMPARE(Suppliers::displayName(s), QStringLiteral("Unnamed"));
        s.contact = QStringLiteral("Mira");
        s.phone = QStringLiteral("0123");
        QCOMPARE(Suppliers::detailLine(s), QStringLiteral("Mira \u00b7 0123"));
        Settings settings;
        // Default settings bring only the sentence about typed names. A VAT rate puts the one
        // about reclaimable VAT in front of it.
        QCOMPARE(Suppliers::screenHint(settings),
                 QStringLiteral("Expenses typed with the same name count too."));
        settings.defaultVAT = 20;
        QCOMPARE(
            Suppliers::screenHint(settings),
            QStringLiteral(
                "Costs are excluding VAT you can reclaim. Expenses typed with the same name count too."));
    }
};

TAMREL_TEST(SuppliersTest)

} // namespace SuppliersTestFile
#include "SuppliersTest.moc"
