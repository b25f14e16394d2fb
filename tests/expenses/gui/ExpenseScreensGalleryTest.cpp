#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "expenses/core/ExpenseBilling.h"
#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/ProjectExpenses.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/ProjectExpensesModel.h"
#include "expenses/gui/ProjectExpensesView.h"
#include "expenses/gui/SupplierSheet.h"
#include "expenses/gui/SuppliersModel.h"
#include "expenses/gui/SuppliersView.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace ExpenseScreensGalleryTestFile {

// The Subcontractors screen and a project's Expenses tab over the sample studio, with their
// sheets, in light and dark, for a person to look at (TAMREL_SHOTS_DIR).
class ExpenseScreensGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanupTestCase() { Themes::apply(AppTheme::light); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;

        SuppliersView suppliers(store);
        suppliers.resize(1000, 560);
        suppliers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&suppliers));
        QCOMPARE(suppliers.model()->rowCount(), 2);
        QVERIFY(!suppliers.emptyState()->isVisible());
        Shots::look(&suppliers, QStringLiteral("subcontractors") + suffix, dark,
                    QStringLiteral("Subcontractors"));

        suppliers.editSupplier(store.db().suppliers.first().id);
        QVERIFY(suppliers.sheet());
        suppliers.sheet()->show();
        QCoreApplication::processEvents();
        Shots::look(suppliers.sheet(), QStringLiteral("supplier-sheet") + suffix, dark,
                    QStringLiteral("Save"));
        suppliers.sheet()->reject();

        const Project website = store.db().projects.first();
        QVERIFY(!website.expenseList().isEmpty());
        ProjectExpensesView tab(store, website.id);
        tab.resize(1000, 600);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QCOMPARE(tab.model()->rowCount(), website.expenseList().size());
        Shots::look(&tab, QStringLiteral("project-expenses") + suffix, dark,
                    Fmt::money(ProjectExpenses::figures(store.db(), website.expenseList()).spent,
                               QStringLiteral("GBP")));

        // One expense billed, one with a receipt, one ticked.
        const QList<Expense> listed = tab.model()->records().toList();
        QVERIFY(ExpenseBilling::invoiceExpenses(store, website.id, {listed[1].id}, std::nullopt));
        ExpenseReceipts::setReceipt(
            store,
            ProjectFile::create(QStringLiteral("receipt.pdf"), QStringLiteral("receipt-x-receipt.pdf"), 10),
            website.id, listed[2].id);
        tab.model()->toggle(listed[3].id);
        QCoreApplication::processEvents();
        Shots::look(
            &tab, QStringLiteral("project-expenses-billed") + suffix, dark,
            Fmt::money(ProjectExpenses::figures(store.db(), store.db().projects.first().expenseList()).spent,
                       QStringLiteral("GBP")));

        tab.edit(tab.model()->record(tab.model()->rowCount() - 1).id); // recharged, with VAT paid
        QVERIFY(tab.sheet());
        tab.sheet()->show();
        QCoreApplication::processEvents();
        Shots::look(tab.sheet(), QStringLiteral("expense-sheet") + suffix, dark, QStringLiteral("Save"));
        tab.sheet()->reject();
    }
};

TAMREL_TEST(ExpenseScreensGalleryTest)

} // namespace ExpenseScreensGalleryTestFile
#include "ExpenseScreensGalleryTest.moc"
