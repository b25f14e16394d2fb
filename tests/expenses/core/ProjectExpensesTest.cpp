/*
 * Checks the figures, wording and order a project's expenses are shown with. The tests build
 * Expense values in memory and a plain Database holding just the settings that matter, then pass
 * both to the ProjectExpenses functions, so no Store is involved. figures() sums a list once and
 * the subtitle functions word that result, while ticked() narrows the list to what can go on an
 * invoice before tickedText() words it. An expense counts as billed as soon as it has an invoice
 * id, whether or not that invoice is in the database.
 */
#include "TestSupport.h"

#include "expenses/core/ExpenseDraft.h"
#include "expenses/core/ProjectExpenses.h"
#include "model/core/Database.h"

#include <QTest>

namespace ProjectExpensesTestFile {

// Setting invoiceId is all it takes to make an expense billed here. Fields not set keep what
// Expense::create() gives them, so a test that depends on date, supplier or VAT paid sets it
// itself.
Expense cost(double amount, bool rechargeable = true, std::optional<QUuid> invoiceId = std::nullopt) {
    Expense e = Expense::create();
    e.cost = amount;
    e.rechargeable = rechargeable;
    e.invoiceId = invoiceId;
    return e;
}

class ProjectExpensesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figuresAndTheirTexts_data() {
        QTest::addColumn<double>("vat");
        QTest::addColumn<QString>("vatNumber");
        QTest::addColumn<double>("markup");
        QTest::addColumn<int>("expenses");
        QTest::addColumn<QString>("spent");
        QTest::addColumn<QString>("toRecharge");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("none, no tax")
            << 0.0 << QString() << 0.0 << 0 << QStringLiteral("0 expenses")
            << QStringLiteral("0 not invoiced yet")
            << QStringLiteral("Tick rechargeable expenses to add them to an invoice.");
        // One expense of 10 with 10% markup is charged at 10 × 1.10 = £11.00. A VAT rate above
        // zero is enough for the "excluding VAT" wording, with no VAT number set.
        QTest::newRow("one, VAT, markup 10")
            << 20.0 << QString() << 10.0 << 1 << QStringLiteral("1 expense, excluding VAT")
            << QStringLiteral("1 not invoiced yet \u00b7 10% markup")
            << QStringLiteral("1 ticked \u00b7 £11.00 before VAT");
        // A VAT number also brings the VAT wording, even at rate 0. Each 10 becomes 11.25 at
        // 12.5%, so two make £22.50. A markup that isn't whole is written with two decimals, where
        // 10 above has none.
        QTest::newRow("two, VAT number at rate 0, markup 12.5")
            << 0.0 << QStringLiteral("GB1") << 12.5 << 2 << QStringLiteral("2 expenses, excluding VAT")
            << QStringLiteral("2 not invoiced yet \u00b7 12.50% markup")
            << QStringLiteral("2 ticked \u00b7 £22.50 before VAT");
        // A VAT number of just a space and a tab counts as none, so the texts drop "excluding VAT"
        // and say "to charge" instead of "before VAT".
        QTest::newRow("blank VAT number")
            << 0.0 << QStringLiteral(" \t") << 0.0 << 1 << QStringLiteral("1 expense")
            << QStringLiteral("1 not invoiced yet") << QStringLiteral("1 ticked \u00b7 £10.00 to charge");
    }
    void figuresAndTheirTexts() {
        QFETCH(double, vat);
        QFETCH(QString, vatNumber);
        QFETCH(double, markup);
        QFETCH(int, expenses);
        QFETCH(QString, spent);
        QFETCH(QString, toRecharge);
        QFETCH(QString, ticked);
        Database db;
        db.settings.defaultVAT = vat;
        db.settings.vatNumber = vatNumber;
        db.studio.expenseMarkup = markup;
        QList<Expense> list;
        QSet<QUuid> chosen;
        for (int i = 0; i < expenses; ++i) {
            list.append(cost(10));
            chosen.insert(list.last().id);
        }
        // Each cost is 10 and each id goes into chosen, so the ticked text covers the same
        // expenses as the figures.
        const ProjectExpenses::Figures f = ProjectExpenses::figures(db, list);
        QCOMPARE(ProjectExpenses::spentSubtitle(db, f), spent);
        QCOMPARE(ProjectExpenses::toRechargeSubtitle(db, f), toRecharge);
        QCOMPARE(ProjectExpenses::tickedText(db, ProjectExpenses::ticked(list, chosen)), ticked);
    }

    void totalsFollowTheBillingState() {
        Database db;
        db.studio.expenseMarkup = 10;
        const QUuid invoice = QUuid::createUuid();
        Expense disbursement = cost(42.50);
        // A disbursement is passed on at cost: the 10% markup set above must not touch its 42.50.
        disbursement.treatment = ExpenseVATTreatment::disbursement;
        const QList<Expense> list{cost(79.99), disbursement, cost(100, false), cost(10, false, invoice),
                                  cost(20, true, invoice)};
        const ProjectExpenses::Figures f = ProjectExpenses::figures(db, list);
        QCOMPARE(f.count, 5);
        // Only the first two are waiting to be billed: the third isn't rechargeable and the last
        // two already have an invoice.
        QCOMPARE(f.unbilledCount, 2);
        QCOMPARE(f.spent, 79.99 + 42.50 + 100 + 10 + 20);
        // Markup is rounded to pence for each expense: 79.99 × 1.10 = 87.989 becomes 87.99. With
        // the disbursement at its plain 42.50 that makes 130.49.
        QCOMPARE(f.toRecharge, 87.99 + 42.50);
        QCOMPARE(f.recharged, 11.0 + 22.0); // billed counts even when no longer rechargeable

        // Ticks of billed, unrechargeable or gone expenses are ignored.
        const QSet<QUuid> chosen{list[0].id, list[2].id, list[4].id, QUuid::createUuid()};
        // Of the four chosen ids only the first passes: list[2] isn't rechargeable, list[4] is
        // billed and the random id matches nothing.
        QCOMPARE(ProjectExpenses::ticked(list, chosen), QList<Expense>{list[0]});

        QCOMPARE(ProjectExpenses::tickHelp(list[0]), QStringLiteral("Tick to add to an invoice"));
        QCOMPARE(ProjectExpenses::tickHelp(list[2]), QStringLiteral("Not rechargeable"));
        QCOMPARE(ProjectExpenses::tickHelp(list[4]), QStringLiteral("Already invoiced"));
        // The invoice id is set but db has no such invoice yet, so the texts fall back to wording
        // without a number.
        QCOMPARE(ProjectExpenses::invoiceLinkText(db, list[4]), QStringLiteral("On invoice"));
        QCOMPARE(ProjectExpenses::openInvoiceText(db, list[4]), QStringLiteral("Open invoice"));
        Invoice numbered = Invoice::create();
        numbered.id = invoice;
        numbered.number = QStringLiteral("INV-0007");
        db.invoices.append(numbered);
        // With an invoice of that id in the database, the link text takes its number.
        QCOMPARE(ProjectExpenses::invoiceLinkText(db, list[4]), QStringLiteral("On INV-0007"));
    }

    // The date decides first, then createdAt, the later one on top. Where both are equal the order
    // passed in is kept.
    void newestFirstThenLaterMade() {
        const QDateTime day = localTime(2026, 3, 3, 9);
        Expense older = cost(1);
        older.date = day.addDays(-1);
        // Made last of all but dated a day earlier, so sorting by createdAt alone would wrongly
        // put it first.
        older.createdAt = day.addDays(2);
        Expense madeFirst = cost(2);
        madeFirst.date = day;
        madeFirst.createdAt = day;
        Expense madeLater = cost(3);
        madeLater.date = day;
        madeLater.createdAt = day.addSecs(60);
        // Equal to madeLater in everything but its id, so its place after madeLater shows that
        // ties keep their order.
        Expense twin = madeLater;
        twin.id = QUuid::createUuid();
        const QList<Expense> sorted = ProjectExpenses::listOrder({older, madeFirst, madeLater, twin});
        QCOMPARE(sorted, (QList<Expense>{madeLater, twin, madeFirst, older}));
    }

    void rowTexts() {
        Database db;
        db.settings.defaultVAT = 20;
        Supplier saved = Supplier::create(QStringLiteral("Mira Castell"));
        db.suppliers.append(saved);
        Expense e = cost(10);
        e.date = localTime(2026, 3, 4);
        e.category = ExpenseCategory::travel;
        e.supplier = QStringLiteral("old name");
        // cost() sets no description, and the title is then the category's label.
        QCOMPARE(ProjectExpenses::title(e), QStringLiteral("Travel"));
        QCOMPARE(ProjectExpenses::detailLine(db, e),
                 QStringLiteral("4 Mar 2026 \u00b7 old name \u00b7 Travel"));
        // Once linked, the saved supplier's name replaces the text typed on the expense, which
        // still says "old name".
        e.supplierId = saved.id;
        QCOMPARE(ProjectExpenses::detailLine(db, e),
                 QStringLiteral("4 Mar 2026 \u00b7 Mira Castell \u00b7 Travel"));
        // With no VAT paid entered the text is empty rather than a zero amount.
        QCOMPARE(ProjectExpenses::vatPaidText(db, e), QString());
        e.vatPaid = 1.5;
        QCOMPARE(ProjectExpenses::vatPaidText(db, e), QStringLiteral("+ £1.50 VAT paid"));
    }
};

TAMREL_TEST(ProjectExpensesTest)

} // namespace ProjectExpensesTestFile
#include "ProjectExpensesTest.moc"
