/*
 * Tests the suppliers screen, the supplier sheet, the receipt button in it and the supplier rows
 * of the expense sheet. A Studio seeds a store with suppliers and one project, and the widgets
 * under test are then opened on that store. An expense can name its supplier in two ways, by typed
 * text or by a link to the supplier's id, and much of what is checked here is how the two work
 * together. Outcomes are read from the store as well as from the widgets.
 */
#include "AlertScript.h"
#include "TestSupport.h"

#include "expenses/core/Suppliers.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/ReceiptActions.h"
#include "expenses/gui/ReceiptButton.h"
#include "expenses/gui/SupplierField.h"
#include "expenses/gui/SupplierSheet.h"
#include "expenses/gui/SuppliersModel.h"
#include "expenses/gui/SuppliersView.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/RowListView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace SuppliersViewTestFile {

// The store takes its options from `dir`, so `dir` has to be declared, and so built, before it.
struct Studio {
    FreshDataDir dir;
    Store store{dir.options()};
    Project project = Project::create(QStringLiteral("Site"));

    explicit Studio(const QList<Supplier>& suppliers, const QList<Expense>& expenses = {}) {
        project.setExpenseList(expenses);
        store.update([&](Database& db) {
            db.suppliers = suppliers;
            db.projects.append(project);
        });
    }
    // Studio adds a single project, so the first one is the one holding the expenses.
    QList<Expense> stored() const { return store.db().projects.first().expenseList(); }
};

// Each expense costs 1, so a total in pounds equals the number of expenses counted. Without `link`
// the supplier is known by its text alone.
Expense typed(const QString& supplier, const QDateTime& date, std::optional<QUuid> link = std::nullopt) {
    Expense e = Expense::create();
    e.supplier = supplier;
    e.supplierId = link;
    e.cost = 1;
    e.date = date;
    return e;
}

class SuppliersViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addingFromAnEmptyScreen() {
        Studio studio({});
        SuppliersView view(studio.store);
        view.resize(900, 500);
        view.show();
        QVERIFY(view.emptyState()->isVisible());
        QCOMPARE(view.hint()->text(), QStringLiteral("Expenses typed with the same name count too."));

        view.addButton()->click();
        SupplierSheet* sheet = view.sheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isNew());
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Add subcontractor"));
        // For a new supplier the delete button and the spending section are not made at all: the
        // accessors return null instead of a hidden widget.
        QVERIFY(!sheet->deleteButton());
        QVERIFY(!sheet->spendingSection());
        // Spaces alone don't count as a name. They stay in the field, though, and the next keys
        // are typed after them.
        QTest::keyClicks(sheet->nameField(), QStringLiteral("  "));
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QTest::keyClicks(sheet->nameField(), QStringLiteral("Blue Door "));
        QVERIFY(sheet->confirmButton()->isEnabled());
        sheet->confirmButton()->click();
        QCOMPARE(studio.store.db().suppliers.size(), 1);
        QCOMPARE(studio.store.db().suppliers.first().name, QStringLiteral("  Blue Door ")); // as typed
        // The kind was not chosen in the sheet; it starts as subcontractor, which the button's
        // text also says.
        QCOMPARE(studio.store.db().suppliers.first().kind, SupplierKind::subcontractor);
        QCOMPARE(view.model()->rowCount(), 1);
        QVERIFY(!view.emptyState()->isVisible());
    }

    void theSheetShowsTwelveThenAll() {
        // Thirteen expenses are one more than the sheet lists at first. They are typed in lower
        // case and have no link, so they count for "Blue Door" by name, whatever the case.
        const Supplier blue = Supplier::create(QStringLiteral("Blue Door"));
        QList<Expense> expenses;
        for (int i = 0; i < 13; ++i)
            expenses.append(typed(QStringLiteral("blue door"), localTime(2026, 2, 1 + i)));
        Studio studio({blue}, expenses);
        SuppliersView view(studio.store);
        const QModelIndex row = view.model()->index(0);
        // 13 expenses × £1 = £13.00.
        QCOMPARE(row.data(SuppliersModel::AllRole).toString(),
                 QStringLiteral("£13.00 in all \u00b7 13 expenses"));
        Q_EMIT view.list()->clicked(row);
        SupplierSheet* sheet = view.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->shownRows(), 12);
        QVERIFY(sheet->showAllLink());
        // The link gives the number of all expenses, not of the one still left out.
        QCOMPARE(sheet->showAllLink()->text(), QStringLiteral("Show all 13"));
        sheet->showAllLink()->click();
        QCOMPARE(sheet->shownRows(), 13);
        // Once everything is listed the link is gone, so the accessor returns null.
        QVERIFY(!sheet->showAllLink());
    }

    void deletingAsksAndKeepsTheTypedName() {
        const Supplier blue = Supplier::create(QStringLiteral("Blue Door"));
        // The expense names the supplier both ways, by text and by id, so the test can tell which
        // of the two survives the deletion.
        Studio studio({blue}, {typed(QStringLiteral("Blue Door"), Clock::now(), blue.id)});
        SuppliersView view(studio.store);
        view.editSupplier(blue.id);
        {
            AlertScript script({QStringLiteral("Cancel")});
            view.sheet()->deleteButton()->click();
            QCOMPARE(script.seen().first().text, QStringLiteral("Delete Blue Door?"));
            QCOMPARE(script.seen().first().info,
                     QStringLiteral("Their expenses stay on your projects, with the name kept."));
        }
        // Cancelling has to leave the sheet open. isHidden() tells a widget that was hidden or
        // closed from one whose parent just isn't on screen.
        QVERIFY(view.sheet()->isVisible() || !view.sheet()->isHidden());
        QCOMPARE(studio.store.db().suppliers.size(), 1);
        AlertScript script({QStringLiteral("Delete")});
        view.sheet()->deleteButton()->click();
        QVERIFY(studio.store.db().suppliers.isEmpty());
        // Deleting takes away the link and leaves the text, so the expense still says who was
        // paid.
        QCOMPARE(studio.stored().first().supplier, QStringLiteral("Blue Door"));
        QVERIFY(!studio.stored().first().supplierId);
    }

    void theReceiptButtonAttachesThenOpens() {
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        const Supplier blue = Supplier::create(QStringLiteral("Blue Door"));
        Studio studio({blue}, {typed(QStringLiteral("Blue Door"), Clock::now(), blue.id)});
        QTemporaryDir outside;
        const QString big = outside.filePath(QStringLiteral("big.pdf"));
        const QString small = outside.filePath(QStringLiteral("scan 1.pdf"));
        // 25 × 1024 × 1024 = 26214400, so the first file is one byte over the limit. resize() sets
        // the length without the test having to write that much data.
        for (const auto& [path, size] :
             {std::pair{big, Q_INT64_C(26214401)}, std::pair{small, Q_INT64_C(4)}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        SupplierSheet sheet(studio.store, blue);
        // The buttons are looked up each time because attaching a receipt rebuilds them; a pointer
        // kept from before could be dangling.
        auto buttons = [&] { return sheet.findChildren<ReceiptButton*>(); };
        QCOMPARE(buttons().size(), 1);
        QVERIFY(buttons().first()->attachLink());
        QCOMPARE(buttons().first()->attachLink()->text(), QStringLiteral("Attach\u2026"));

        ReceiptActions::setChooser([&](QWidget*) { return big; });
        buttons().first()->attachLink()->click();
        // A refused file is reported through the store's last error, and the expense stays without
        // a receipt.
        QCOMPARE(studio.store.lastError(),
                 std::optional<QString>(QStringLiteral("Receipts and invoices can be up to 25 MB.")));
        QVERIFY(!studio.stored().first().receipt);

        ReceiptActions::setChooser([&](QWidget*) { return small; });
        buttons().first()->attachLink()->click();
        // The chooser refers to the local `small`, so it is reset before that goes out of scope.
        ReceiptActions::setChooser({});
        QVERIFY(studio.stored().first().receipt);
        // Runs the deletions put off with deleteLater(), as no event loop does it here. Until then
        // a replaced button could still be found among the children and spoil the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(buttons().size(), 1);
        QVERIFY(buttons().first()->openButton());
        QCOMPARE(buttons().first()->openButton()->toolTip(), QStringLiteral("Open scan 1.pdf"));
        // The sentence about the paperclip closes the footer once a listed expense has a receipt.
        QVERIFY(
            Suppliers::sheetFooter(studio.store.db(), blue, Suppliers::sheetExpenses(studio.store.db(), blue))
                .endsWith(QLatin1String(" The paperclip opens the receipt or invoice.")));
    }

    void theExpenseSheetsSupplierRows() {
        {
            Studio studio({});
            ExpenseSheet sheet(studio.store, studio.project.id, Expense::create());
            // With no suppliers there is nothing to pick, so the text field is the way in.
            // isHidden() is used because the sheet itself isn't shown.
            QVERIFY(sheet.supplierField()->pickerRow()->isHidden());
            QVERIFY(!sheet.supplierField()->typedRow()->isHidden());
        }
        const Supplier blue = Supplier::create(QStringLiteral("Blue Door"));
        const Supplier copper = Supplier::create(QStringLiteral("copperleaf"));
        // Seeded out of order, to show that the picker sorts by name.
        Studio studio({copper, blue});
        ExpenseSheet sheet(studio.store, studio.project.id, Expense::create());
        SupplierPicker* picker = sheet.supplierField()->picker();
        QVERIFY(!sheet.supplierField()->pickerRow()->isHidden());
        // The two suppliers plus the "None" entry, which takes index 0 and shifts the suppliers by
        // one.
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(0), QStringLiteral("None (type a supplier)"));
        QCOMPARE(picker->itemText(1), QStringLiteral("Blue Door"));
        QCOMPARE(picker->itemText(2), QStringLiteral("copperleaf"));

        // activated() is the combo box's signal for a choice made by the user. Emitting it doesn't
        // move the current index, so the sheet has to go by the index it is given.
        Q_EMIT picker->activated(1);
        QCOMPARE(sheet.draft().expense().supplierId, std::optional<QUuid>(blue.id));
        // The category follows the kind of the chosen supplier, in the draft and in the category
        // picker alike.
        QCOMPARE(sheet.draft().expense().category, ExpenseCategory::subcontractor);
        QCOMPARE(sheet.categoryPicker()->currentText(), QStringLiteral("Subcontractor"));
        QVERIFY(sheet.supplierField()->typedRow()->isHidden());

        Q_EMIT picker->activated(0);
        QVERIFY(!sheet.draft().expense().supplierId);
        QVERIFY(!sheet.supplierField()->typedRow()->isHidden());
        // Going back to "None" drops the link but puts the supplier's name in the text field, so
        // it needn't be typed again.
        QCOMPARE(sheet.supplierField()->typedField()->text(), QStringLiteral("Blue Door"));
    }
};

TAMREL_TEST(SuppliersViewTest)

} // namespace SuppliersViewTestFile
#include "SuppliersViewTest.moc"
