/*
 * Drives the expenses screen of one project against a store in a fresh data directory. A test
 * builds a Tab, which seeds the project and the studio's rates, then opens a view and acts on it
 * through delegate signals, menu actions, mouse events or the expense sheet. Results are read from
 * the view's labels and tiles and again from the stored project, so a change that is shown but not
 * saved fails. The receipt chooser is shared by the whole process, so it is reset after each test.
 */
#include "AlertScript.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseReceipts.h"
#include "expenses/core/Suppliers.h"
#include "expenses/gui/ExpenseRowDelegate.h"
#include "expenses/gui/ExpenseSheet.h"
#include "expenses/gui/ProjectExpensesModel.h"
#include "expenses/gui/ProjectExpensesView.h"
#include "expenses/gui/ReceiptActions.h"
#include "invoicing/core/InvoiceMakers.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/StatTile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace ProjectExpensesViewTestFile {

// Rechargeable by default, because a row that isn't can't be ticked for an invoice.
Expense expense(const QString& description, double cost, bool rechargeable = true) {
    Expense e = Expense::create();
    e.description = description;
    e.cost = cost;
    e.rechargeable = rechargeable;
    return e;
}

// Flattens a menu into its entries in order, with "--" for a separator, so one comparison covers
// wording, order and grouping.
QStringList texts(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return out;
}

// The match is exact, down to the ellipsis character; null means that no entry has this text.
QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Members are built in the order they are declared: the store takes its options from `dir`, so
// `dir` has to come first. They go in reverse, so the store is gone before its directory.
struct Tab {
    FreshDataDir dir;
    Store store{dir.options()};
    Project project = Project::create(QStringLiteral("Site"));

    // The database gets a copy of the project. Later changes show up in the store but not in the
    // `project` member, which the tests keep for its id.
    explicit Tab(const QList<Expense>& expenses) {
        project.setExpenseList(expenses);
        store.update([&](Database& db) {
            // Both rates are fixed here because the expected texts depend on them: 10% is added to
            // what a client is charged, while amounts are shown before the 20% VAT.
            db.settings.defaultVAT = 20;
            db.studio.expenseMarkup = 10;
            db.projects.append(project);
        });
    }
    // Reads the store anew on each call, so it shows what has been saved by then. The project must
    // still be there, as the lookup result is used unchecked.
    QList<Expense> stored() const { return store.db().projects.byId(project.id)->expenseList(); }
};

// Finds the row afresh from the expense's id. A QModelIndex isn't meant to be kept across changes
// to the model, so call this again after an update.
QModelIndex indexOf(ProjectExpensesView& view, const QUuid& id) {
    return view.model()->index(view.model()->rowOf(id));
}

// Qt Test runs the private slots as tests in the order declared, with initTestCase() once before
// them and cleanup() after each one.
class ProjectExpensesViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // mkpath() makes missing parent directories too and succeeds when the directory is already
    // there.
    void initTestCase() {
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    // A chooser set by a test may capture that test's local variables by reference, so it must not
    // outlive the test.
    void cleanup() { ReceiptActions::setChooser({}); }

    void anEmptyProject() {
        Tab tab({});
        ProjectExpensesView view(tab.store, tab.project.id);
        view.resize(900, 500);
        view.show();
        // isVisible() is false for a child of a window that isn't shown, so show() has to come
        // before this check.
        QVERIFY(view.list()->emptyState()->isVisible());
        // The tests rely on this order: 0 is the spending, 1 what is not invoiced yet, and 2 what
        // has been invoiced, which reaches £33.00 in the next test.
        QCOMPARE(view.tiles().size(), 3);
        QCOMPARE(view.tiles()[0]->value(), QStringLiteral("£0.00"));
        QCOMPARE(view.tiles()[0]->subtitle(),
                 std::optional<QString>(QStringLiteral("0 expenses, excluding VAT")));
        QCOMPARE(view.tiles()[1]->subtitle(),
                 std::optional<QString>(QStringLiteral("0 not invoiced yet \u00b7 10% markup")));
        QCOMPARE(view.tickedLabel()->text(),
                 QStringLiteral("Tick rechargeable expenses to add them to an invoice."));
        QVERIFY(!view.invoiceButton()->isEnabled());
    }

    // Of four invoices one may be offered. The others each fail a single condition: another
    // currency, already sent, or another project.
    void tickedExpensesGoOnADraftOfTheProjectInTheHomeCurrency() {
        const Expense a = expense(QStringLiteral("A"), 10);
        const Expense b = expense(QStringLiteral("B"), 20);
        const Expense kept = expense(QStringLiteral("Kept"), 5, false);
        Tab tab({a, b, kept});
        const Invoice draft = InvoiceMakers::newInvoice(tab.store, std::nullopt, tab.project.id, {});
        const Invoice euros = InvoiceMakers::newInvoice(tab.store, std::nullopt, tab.project.id, {});
        const Invoice sent = InvoiceMakers::newInvoice(tab.store, std::nullopt, tab.project.id, {});
        const Invoice elsewhere = InvoiceMakers::newInvoice(tab.store, std::nullopt, QUuid::createUuid(), {});
        // New invoices start as unsent drafts in the home currency, so these two edits are what
        // rules `euros` and `sent` out.
        tab.store.update([&](Database& db) {
            db.invoices.editById(euros.id)->currencyCode = QStringLiteral("EUR");
            db.invoices.editById(sent.id)->sentAt = Clock::now();
        });
        ProjectExpensesView view(tab.store, tab.project.id);
        auto* delegate = qobject_cast<ExpenseRowDelegate*>(view.list()->itemDelegate());
        QVERIFY(delegate);
        // The delegate's signal is sent directly, so the view needn't be on screen. It is sent for
        // "Kept" as well, and the model has to refuse it.
        for (const Expense& e : {a, b, kept})
            Q_EMIT delegate->triggered(indexOf(view, e.id), ExpenseRowDelegate::tick);
        QCOMPARE(view.model()->chosen(), (QSet<QUuid>{a.id, b.id})); // "Kept" can't be ticked
        // (10 + 20) × 1.10 = 33.00; the 5 of "Kept" is not in it.
        QCOMPARE(view.tickedLabel()->text(), QStringLiteral("2 ticked \u00b7 £33.00 before VAT"));
        QVERIFY(view.invoiceButton()->isEnabled());
        QCOMPARE(texts(view.invoiceMenu()),
                 (QStringList{QStringLiteral("New draft invoice"), QStringLiteral("--"),
                              QStringLiteral("Add to draft ") + draft.number}));
        Q_UNUSED(elsewhere);

        QSignalSpy opened(&view, &ProjectExpensesView::invoiceOpened);
        action(view.invoiceMenu(), QStringLiteral("Add to draft ") + draft.number)->trigger();
        // Adding to a draft also asks for that invoice to be opened, once, with its id as the
        // signal's first argument.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toUuid(), draft.id);
        QVERIFY(view.model()->chosen().isEmpty());
        QCOMPARE(Lookups::invoice(tab.store.db(), draft.id)->lines.size(), 2);
        // The expense now carries the invoice's id, which marks it as billed. The ticks are
        // cleared with it, and without ticks the button is disabled again.
        QCOMPARE(tab.stored()[0].invoiceId, std::optional<QUuid>(draft.id));
        // The invoiced tile counts what the client is charged, markup included, not the cost of
        // 30.
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("£33.00"));
        QVERIFY(!view.invoiceButton()->isEnabled());
    }

    // A click on the tick box ticks; anywhere else on an unbilled row opens the sheet.
    void clicksOnTheRow() {
        const Expense e = expense(QStringLiteral("Prints"), 10);
        Tab tab({e});
        ProjectExpensesView view(tab.store, tab.project.id);
        view.resize(900, 400);
        view.show();
        VERIFY_EXPOSED(&view);
        // The rectangles used from here on come from the list's layout, so the window must be
        // sized and on screen first.
        const QModelIndex row = indexOf(view, e.id);
        // An action has a rectangle in viewport coordinates and a tooltip; a null one would mean
        // that the row has no tick box.
        const RowAction tick = view.list()->action(row, ExpenseRowDelegate::tick);
        QVERIFY(!tick.isNull());
        QCOMPARE(tick.toolTip, QStringLiteral("Tick to add to an invoice"));
        QTest::mouseMove(view.list()->viewport(), tick.rect.center());
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, tick.rect.center());
        QCOMPARE(view.model()->chosen(), QSet<QUuid>{e.id});
        QVERIFY(!view.sheet());
        // The centre of the row lies outside the tick box, so this click takes the other path and
        // opens the sheet.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, view.list()->visualRect(row).center());
        QVERIFY(view.sheet());
        view.sheet()->reject();
    }

    void aBilledRowOpensItsInvoiceAndStillTakesAReceipt() {
        Expense billed = expense(QStringLiteral("Prints"), 10);
        Tab tab({billed});
        const Invoice invoice = InvoiceMakers::newInvoice(tab.store, std::nullopt, tab.project.id, {});
        // The link is written straight into the store: the list is read, changed and put back
        // whole. The invoice id on the expense is enough for the row to count as billed.
        tab.store.update([&](Database& db) {
            QList<Expense> list = db.projects.first().expenseList();
            list[0].invoiceId = invoice.id;
            db.projects.first().setExpenseList(list);
        });
        ProjectExpensesView view(tab.store, tab.project.id);
        QSignalSpy opened(&view, &ProjectExpensesView::invoiceOpened);
        const QModelIndex row = indexOf(view, billed.id);
        QCOMPARE(row.data(ProjectExpensesModel::StatusTextRole).toString(),
                 QStringLiteral("On ") + invoice.number);
        QCOMPARE(row.data(ProjectExpensesModel::TickHelpRole).toString(), QStringLiteral("Already invoiced"));
        QVERIFY(row.data(ProjectExpensesModel::ShowsReceiptRole).toBool());
        Q_EMIT view.list()->clicked(row);
        // The click leads to the invoice and no sheet opens, as a billed expense is not edited
        // here.
        QCOMPARE(opened.size(), 1);
        QVERIFY(!view.sheet());

        QMenu* menu = view.contextMenu(billed.id);
        // A billed row offers neither Edit nor Delete; the receipt entry stays.
        QCOMPARE(texts(menu), (QStringList{QStringLiteral("Open ") + invoice.number, QStringLiteral("--"),
                                           QStringLiteral("Attach receipt or invoice\u2026")}));
        QTemporaryDir outside;
        const QString path = outside.filePath(QStringLiteral("scan.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
        file.close();
        // The chooser takes the place of the file panel, which would otherwise wait for a user. It
        // returns the path to attach, or an empty string when cancelled.
        ReceiptActions::setChooser([&](QWidget*) { return path; });
        action(menu, QStringLiteral("Attach receipt or invoice\u2026"))->trigger();
        QVERIFY(tab.stored()[0].receipt);
        QCOMPARE(indexOf(view, billed.id).data(ProjectExpensesModel::ReceiptRole).toString(),
                 QStringLiteral("scan.pdf"));
        // Not an image: the file type's icon stands for it.
        QVERIFY(!ReceiptActions::preview(tab.store, tab.project.id, *tab.stored()[0].receipt, 24).isNull());

        // An image receipt is shown reduced to the size asked for.
        const QString photo = outside.filePath(QStringLiteral("photo.png"));
        QImage big(400, 300, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(photo));
        // Copies the file for the project and returns the receipt without attaching it: the
        // expense still has scan.pdf further down.
        const auto copied = ExpenseReceipts::copyReceipt(tab.store, photo, tab.project.id);
        QVERIFY(copied);
        const QPixmap shown = ReceiptActions::preview(tab.store, tab.project.id, *copied, 24);
        // The picture keeps its shape inside 24 × 24: 24 / 400 = 0.06, and 300 × 0.06 = 18.
        QCOMPARE(shown.size(), QSize(24, 18));
        // The menu is asked for again because its last entry depends on whether the expense has a
        // receipt by now.
        QCOMPARE(texts(view.contextMenu(billed.id)).last(),
                 QStringLiteral("Replace receipt or invoice\u2026"));

        // A cancelled panel changes nothing and says nothing.
        ReceiptActions::setChooser([](QWidget*) { return QString(); });
        action(view.contextMenu(billed.id), QStringLiteral("Replace receipt or invoice\u2026"))->trigger();
        QCOMPARE(tab.stored()[0].receipt->name, QStringLiteral("scan.pdf"));
        QVERIFY(!tab.store.lastError());
    }

    void deletingAsksAndLeavesNoEmptyList() {
        const Expense only = expense(QStringLiteral("Prints"), 10);
        Tab tab({only});
        ProjectExpensesView view(tab.store, tab.project.id);
        QCOMPARE(texts(view.contextMenu(only.id)),
                 (QStringList{QStringLiteral("Edit\u2026"), QStringLiteral("Delete"), QStringLiteral("--"),
                              QStringLiteral("Attach receipt or invoice\u2026")}));
        // Ticked beforehand so that deleting also has to drop the id from the chosen set, which is
        // checked at the end.
        view.model()->toggle(only.id);
        {
            // The script answers the alert with the named button and keeps what was shown in
            // seen(). The block ends its life before the second script is set up.
            AlertScript script({QStringLiteral("Cancel")});
            view.remove(only.id);
            QCOMPARE(script.seen().first().text, QStringLiteral("Delete this expense?"));
        }
        QCOMPARE(tab.stored().size(), 1);
        AlertScript script({QStringLiteral("Delete")});
        view.remove(only.id);
        // Deleting the last expense leaves the optional list without a value, not holding an empty
        // list.
        QVERIFY(!tab.store.db().projects.first().expenses.has_value());
        QVERIFY(view.model()->chosen().isEmpty());
        QCOMPARE(view.model()->rowCount(), 0);
    }

    void addingOpensTheSheetAndSavesAtTheEnd() {
        const Expense first = expense(QStringLiteral("First"), 10);
        Tab tab({first});
        ProjectExpensesView view(tab.store, tab.project.id);
        view.addExpense();
        ExpenseSheet* sheet = view.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("New expense"));
        QCOMPARE(sheet->confirmButton()->text(), QStringLiteral("Add expense"));
        // Confirming needs both a description and a cost, so the button is checked after each of
        // them is typed.
        QVERIFY(!sheet->confirmButton()->isEnabled());
        QTest::keyClicks(sheet->descriptionField(), QStringLiteral("Train"));
        QVERIFY(!sheet->confirmButton()->isEnabled()); // no cost yet
        QTest::keyClicks(sheet->costField(), QStringLiteral("12"));
        QVERIFY(sheet->confirmButton()->isEnabled());
        // 12 × 1.10 = 13.20, shown before VAT.
        QCOMPARE(sheet->chargePreview()->text(), QStringLiteral("£13.20 + VAT"));
        sheet->confirmButton()->click();
        QCOMPARE(tab.stored().size(), 2);
        // The new expense is added after "First", so it is the last one stored.
        QCOMPARE(tab.stored().last().description, QStringLiteral("Train"));
        QCOMPARE(tab.stored().last().cost, 12.0);

        // A click on an unbilled row opens its sheet.
        Q_EMIT view.list()->clicked(indexOf(view, first.id));
        QVERIFY(view.sheet());
        QCOMPARE(view.sheet()->windowTitle(), QStringLiteral("Edit expense"));
        view.sheet()->reject();
    }
};

TAMREL_TEST(ProjectExpensesViewTest)

} // namespace ProjectExpensesViewTestFile
#include "ProjectExpensesViewTest.moc"
