/*
 * Puts the supplier and project expense screens and their sheets on display, takes pictures of
 * them in both themes and checks what they show. A Studio supplies the store with fixed data, and
 * the views work on that store. The screens() test first looks at the project as made, then bills
 * one expense, gives another a receipt and ticks a third, and looks again. Theme and clock are
 * shared by the whole program, so they are set before the pictures and put back afterwards.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "expenses/core/ExpenseBilling.h"
#include "expenses/core/ExpenseReceipts.h"
#include "expenses/gui/ExpenseRowDelegate.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/ProjectExpensesModel.h"
#include "expenses/gui/ProjectExpensesView.h"
#include "expenses/gui/SupplierSheet.h"
#include "expenses/gui/SuppliersModel.h"
#include "expenses/gui/SuppliersView.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"
#include "ui/gui/EmptyListState.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace ExpenseScreensGalleryTestFile {

// Dates are given in local time and kept in UTC.
Expense expense(const QString& description, double cost, const QDateTime& date, ExpenseCategory category) {
    Expense e = Expense::create();
    e.description = description;
    e.cost = cost;
    e.date = date.toUTC();
    e.category = category;
    return e;
}

// Two subcontractors, and a client's website project with four expenses, newest first: stock
// photos £120, business cards £80, a font £45.50 and illustrations £300 (£50 VAT paid) by
// Copperleaf; £545.50 spent. Markup 10 %, VAT 20 %.
struct Studio {
    // Members are made from top to bottom and some use earlier ones: the store needs dir, and the
    // project needs the client's id.
    FreshDataDir dir;
    Store store{dir.options()};
    Supplier copperleaf = Supplier::create(QStringLiteral("Copperleaf Studio"));
    Supplier blueDoor = Supplier::create(QStringLiteral("Blue Door Print"));
    Client acme = Client::create(QStringLiteral("Acme"));
    Project website = Project::create(QStringLiteral("Website"), acme.id);
    Expense photos =
        expense(QStringLiteral("Stock photos"), 120, localTime(2026, 3, 2), ExpenseCategory::stock);
    Expense cards =
        expense(QStringLiteral("Business cards"), 80, localTime(2026, 2, 26), ExpenseCategory::printing);
    Expense font =
        expense(QStringLiteral("Font licence"), 45.5, localTime(2026, 2, 20), ExpenseCategory::software);
    Expense drawings =
        expense(QStringLiteral("Illustrations"), 300, localTime(2026, 2, 10), ExpenseCategory::subcontractor);

    // The order counts: putting the expenses in a list copies them, so their supplier and VAT
    // fields have to be filled in first. The members keep the same ids as the stored copies, which
    // lets the test refer to them by studio.font.id and the like.
    Studio() {
        cards.supplier = blueDoor.name;
        cards.supplierId = blueDoor.id;
        drawings.supplier = copperleaf.name;
        drawings.supplierId = copperleaf.id;
        drawings.vatPaid = 50;
        website.setExpenseList({photos, cards, font, drawings});
        store.update([&](Database& db) {
            db.settings.defaultVAT = 20;
            db.studio.expenseMarkup = 10;
            db.suppliers = {copperleaf, blueDoor};
            db.clients = {acme};
            db.projects = {website};
        });
    }
};

// Reads the rows from top to bottom, so comparing the result checks the order as well as the
// titles.
QStringList titles(const ProjectExpensesModel* model) {
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(ProjectExpensesModel::TitleRole).toString();
    return out;
}

// The Subcontractors screen and a project's Expenses tab, with their sheets, in light and dark,
// for a person to look at (Shots::folder()), checked as a person would see them.
class ExpenseScreensGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanupTestCase() { Themes::apply(AppTheme::light); }
    // Two days after the newest expense, so the pictures don't depend on the day the test is run.
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        // The suffix goes into the name of each picture, so that the light and dark runs don't
        // share names.
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;

        SuppliersView suppliers(store);
        Shots::showAndLook(&suppliers, {1000, 560}, QStringLiteral("subcontractors") + suffix, dark,
                           QStringLiteral("Subcontractors"));
        QCOMPARE(suppliers.model()->rowCount(), 2);
        QVERIFY(!suppliers.emptyState()->isVisible());

        suppliers.editSupplier(studio.copperleaf.id);
        QVERIFY(suppliers.sheet());
        suppliers.sheet()->show();
        // Lets the sheet handle its pending layout and paint events before the picture is taken.
        QCoreApplication::processEvents();
        Shots::look(suppliers.sheet(), QStringLiteral("supplier-sheet") + suffix, dark,
                    QStringLiteral("Save"));
        // Closes the sheet as cancelled, so the steps that follow work on the supplier as it was
        // set up.
        suppliers.sheet()->reject();

        // The tab is opened while nothing is billed. The changes below go through the store or the
        // tab's model, so the same open tab has to follow them.
        ProjectExpensesView tab(store, studio.website.id);
        Shots::showAndLook(&tab, {1000, 600}, QStringLiteral("project-expenses") + suffix, dark,
                           QStringLiteral("£545.50"));
        QCOMPARE(titles(tab.model()),
                 QStringList({"Stock photos", "Business cards", "Font licence", "Illustrations"}));

        // The cards billed (£80 and 10 % markup recharged), a receipt on the font, the illustrations ticked.
        QVERIFY(ExpenseBilling::invoiceExpenses(store, studio.website.id, {studio.cards.id}, std::nullopt));
        ExpenseReceipts::setReceipt(
            store,
            ProjectFile::create(QStringLiteral("receipt.pdf"), QStringLiteral("receipt-x-receipt.pdf"), 10),
            studio.website.id, studio.font.id);
        // Ticks the illustrations, the expense with VAT paid, which the ticked total below depends
        // on.
        tab.model()->toggle(studio.drawings.id);
        QCoreApplication::processEvents();
        Shots::look(&tab, QStringLiteral("project-expenses-billed") + suffix, dark,
                    QStringLiteral("£545.50"));
        QVERIFY(Shots::findText(&tab, QStringLiteral("£88.00")));
        // 300 with 10% markup is £330.00; the £50 VAT paid isn't part of it.
        QVERIFY(Shots::findText(&tab, QStringLiteral("1 ticked \u00b7 £330.00 before VAT")));
        // Every tick box that can be ticked, ticked or not, stands out from its row.
        const QImage shot = tab.grab().toImage();
        // The background of the list is what each tick box is measured against, and it differs
        // between the themes.
        const int base = Shots::lightness(tab.list()->palette().color(QPalette::Base));
        for (int row = 0; row < tab.list()->model()->rowCount(); ++row) {
            const QModelIndex index = tab.list()->model()->index(row, 0);
            // The billed cards can't be ticked any more, so their row is passed over.
            if (!index.data(ProjectExpensesModel::TickableRole).toBool())
                continue;
            const QRect box = tab.list()->action(index, ExpenseRowDelegate::tick).rect;
            QVERIFY(!box.isEmpty());
            // The box is given in the coordinates of the list's viewport, while the picture shows
            // the whole tab, so its corner is moved over before pixels are read.
            const QPoint origin = tab.list()->viewport()->mapTo(&tab, box.topLeft());
            // Keeps the largest difference in lightness found in the box. One clear outline or
            // fill is enough, as most of an empty box may look like the background.
            int most = 0;
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    most = qMax(
                        most, qAbs(Shots::lightness(shot.pixelColor(origin.x() + x, origin.y() + y)) - base));
            // A failure names the row and the difference reached, which tells a faint box from one
            // that wasn't drawn at all.
            QVERIFY2(most > 70,
                     qPrintable(index.data().toString() + QStringLiteral(": ") + QString::number(most)));
        }

        tab.edit(studio.drawings.id); // recharged, with VAT paid
        QVERIFY(tab.sheet());
        tab.sheet()->show();
        QCoreApplication::processEvents();
        Shots::look(tab.sheet(), QStringLiteral("expense-sheet") + suffix, dark, QStringLiteral("Save"));
        // Cancels the sheet, leaving the expense unsaved.
        tab.sheet()->reject();
    }
};

TAMREL_TEST(ExpenseScreensGalleryTest)

} // namespace ExpenseScreensGalleryTestFile
#include "ExpenseScreensGalleryTest.moc"
