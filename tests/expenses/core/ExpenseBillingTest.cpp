/*
 * Checks how a project's expenses become invoice lines: the price and tax of each line, its text,
 * which expenses are taken, and which invoice takes them. Each test builds a small studio with one
 * project, bills through the store, and reads both the returned invoice and the stored expenses.
 * The two must agree, as a billed expense carries its invoice's id, and that mark is what keeps it
 * from being billed twice. Without a draft to add to, billing makes a new invoice and uses up a
 * number.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "expenses/core/ExpenseBilling.h"
#include "invoicing/core/InvoiceMakers.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace ExpenseBillingTestFile {

// An expense without its own markup leaves it empty, which is not the same as zero: empty takes
// the studio's markup, zero means none.
Expense expense(const QString& description, double cost, std::optional<double> markup = std::nullopt,
                ExpenseVATTreatment treatment = ExpenseVATTreatment::chargeVAT) {
    Expense e = Expense::create();
    e.description = description;
    e.cost = cost;
    e.markupPercent = markup;
    e.treatment = treatment;
    return e;
}

// A store whose one project (with a client) holds the given expenses; VAT 20 %, markup 10 %.
struct Studio {
    // Declared before the store, which works in this directory: members are made in this order and
    // destroyed in reverse, so the directory is there for as long as the store is.
    FreshDataDir dir;
    Store store{dir.options()};
    // The client's id is made up and no such client is stored; the tests only compare the id.
    Project project = Project::create(QStringLiteral("Site"), QUuid::createUuid());

    explicit Studio(const QList<Expense>& expenses) {
        project.setExpenseList(expenses);
        store.update([&](Database& db) {
            db.settings.defaultVAT = 20;
            db.studio.expenseMarkup = 10;
            db.projects.append(project);
        });
    }
    // Read from the store, not from the project above. That one is a copy from before the billing
    // and never gets the invoice ids.
    QList<Expense> expenses() const { return store.db().projects.byId(project.id)->expenseList(); }
    qint64 counter() const { return store.db().settings.nextInvoiceNumber; }
};

class ExpenseBillingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a line bills: the charge with the studio's markup at the time, in whole cents.
    void billedAtTheChargeInWholeCents_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<std::optional<double>>("own");
        QTest::addColumn<double>("byDefault");
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        using M = std::optional<double>;
        // 79.99 with 10 % on top is 87.989, billed as 87.99. The line has to carry the rounded
        // price, so that what is printed is what is added up.
        QTest::newRow("default markup") << 79.99 << M() << 10.0 << false << 87.99 << 20.0;
        // 42.50 × 1.15 is 48.875, exactly half a cent, and goes up to 48.88.
        QTest::newRow("own markup, half cent up") << 42.50 << M(15) << 10.0 << false << 48.88 << 20.0;
        QTest::newRow("own zero beats the default") << 42.50 << M(0) << 10.0 << false << 42.50 << 20.0;
        QTest::newRow("zero default") << 19.99 << M() << 0.0 << false << 19.99 << 20.0;
        // 10 × 1.33333 is 13.3333, cut back to 13.33.
        QTest::newRow("third of a percent") << 10.0 << M(33.333) << 0.0 << false << 13.33 << 20.0;
        // Money laid out for the client is passed on as it is: the expense's own 25 % and the
        // studio's 10 % are both left out, and the tax rate is 0.
        QTest::newRow("disbursement at cost, no tax") << 100.0 << M(25) << 10.0 << true << 100.0 << 0.0;
        QTest::newRow("disbursement in cents") << 12.345 << M() << 10.0 << true << 12.35 << 0.0;
    }
    void billedAtTheChargeInWholeCents() {
        QFETCH(double, cost);
        QFETCH(std::optional<double>, own);
        QFETCH(double, byDefault);
        QFETCH(bool, disbursement);
        QFETCH(double, price);
        QFETCH(double, rate);
        const Expense e =
            expense(QStringLiteral("x"), cost, own,
                    disbursement ? ExpenseVATTreatment::disbursement : ExpenseVATTreatment::chargeVAT);
        Studio studio({e});
        // Replaces the 10 % the studio started with. The expense is already stored by then, so the
        // markup has to be looked up when it is billed, not when it was entered.
        studio.store.update([&](Database& db) { db.studio.expenseMarkup = byDefault; });
        // No draft is named, so a new invoice is made.
        const auto invoice =
            ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {e.id}, std::nullopt);
        QVERIFY(invoice);
        QCOMPARE(invoice->lines.size(), 1);
        QCOMPARE(invoice->lines[0].unitPrice, price);
        QCOMPARE(invoice->lines[0].vatRate, rate);
        QCOMPARE(invoice->lines[0].description.endsWith(QLatin1String(" (disbursement)")), disbursement);
        // One line with a quantity of 1, so the subtotal shows that no fraction of a cent is left
        // behind the price.
        QCOMPARE(invoice->subtotal(), price);
    }

    void linesCarryTextPriceRateAndSource_data() {
        // Cost 100, the studio's 10 % markup, VAT 20 %.
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("disbursement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        // With neither a description nor a supplier, the category set in the test gives the text.
        QTest::newRow("category when no description")
            << QString() << QString() << false << QStringLiteral("Expense: Travel") << 110.0 << 20.0;
        QTest::newRow("description and supplier")
            << QStringLiteral("Hero photo") << QStringLiteral("Picture Library") << false
            << QStringLiteral("Expense: Hero photo \u2013 Picture Library") << 110.0 << 20.0;
        QTest::newRow("disbursement at cost, no tax")
            << QStringLiteral("Court fee") << QString() << true
            << QStringLiteral("Expense: Court fee (disbursement)") << 100.0 << 0.0;
        // The spaces typed by the user stay, beside those around the dash: " a ", " – " and " b"
        // together give two spaces on each side of it.
        QTest::newRow("texts untrimmed") << QStringLiteral(" a ") << QStringLiteral(" b") << false
                                         << QStringLiteral("Expense:  a  \u2013  b") << 110.0 << 20.0;
    }
    void linesCarryTextPriceRateAndSource() {
        QFETCH(QString, description);
        QFETCH(QString, supplier);
        QFETCH(bool, disbursement);
        QFETCH(QString, text);
        QFETCH(double, price);
        QFETCH(double, rate);
        Expense e =
            expense(description, 100, 25,
                    disbursement ? ExpenseVATTreatment::disbursement : ExpenseVATTreatment::chargeVAT);
        // Takes away the 25 % given just above, so the studio's 10 % applies: 100 becomes 110, not
        // 125.
        e.markupPercent.reset();
        e.category = ExpenseCategory::travel;
        e.supplier = supplier;
        Studio studio({e});
        // Only makes the lines from the database and the expenses; no invoice is involved and
        // nothing is stored.
        const QList<InvoiceLine> lines = ExpenseBilling::expenseLines(studio.store.db(), {e});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].description, text);
        QCOMPARE(lines[0].quantity, 1.0);
        QCOMPARE(lines[0].unitPrice, price);
        QCOMPARE(lines[0].vatRate, rate);
        // The line remembers the expense it came from by its id.
        QCOMPARE(lines[0].sources, std::optional<QList<QUuid>>(QList<QUuid>{e.id}));
    }

    void billsInTheProjectsOrderOnceOnly() {
        Expense a = expense(QStringLiteral("A"), 10);
        Expense billed = expense(QStringLiteral("B"), 20);
        // No invoice with this id exists. The mark alone has to keep B from being billed again.
        const QUuid elsewhere = QUuid::createUuid();
        billed.invoiceId = elsewhere;
        Expense c = expense(QStringLiteral("C"), 30);
        Expense kept = expense(QStringLiteral("D"), 40);
        // An expense the client is not charged for must be left out even when it is asked for by
        // id.
        kept.rechargeable = false;
        Studio studio({a, billed, c, kept});
        const qint64 before = studio.counter();

        // A set has no order of its own, so the order of the lines can only come from the project.
        // Of the five ids, B is billed already, D is not rechargeable and the last belongs to no
        // expense, which leaves A and C.
        const QSet<QUuid> ids{c.id, billed.id, a.id, kept.id, QUuid::createUuid()};
        ActionTrace trace;
        std::optional<Invoice> invoice;
        // The new invoice, the marks on the expenses and the used number have to arrive as one
        // change, so that one undo takes them all back.
        trace = traceAction(studio.store, [&] {
            invoice = ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, ids, std::nullopt);
        });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(invoice);
        QCOMPARE(invoice->status(), InvoiceStatus::draft);
        QCOMPARE(invoice->clientId, studio.project.clientId);
        QCOMPARE(invoice->projectId, std::optional<QUuid>(studio.project.id));
        QCOMPARE(invoice->lines.size(), 2);
        QCOMPARE(invoice->lines[0].description, QStringLiteral("Expense: A"));
        QCOMPARE(invoice->lines[1].description, QStringLiteral("Expense: C"));
        // One number for the invoice, however many expenses went into it.
        QCOMPARE(studio.counter(), before + 1);
        const QList<Expense> stored = studio.expenses();
        QCOMPARE(stored[0].invoiceId, std::optional<QUuid>(invoice->id));
        // B keeps the invoice it was billed on; it is not moved to the new one.
        QCOMPARE(stored[1].invoiceId, std::optional<QUuid>(elsewhere));
        QCOMPARE(stored[2].invoiceId, std::optional<QUuid>(invoice->id));
        QVERIFY(!stored[3].invoiceId);

        // Again with the same ids: nothing left to bill, no invoice, no number used.
        const qsizetype invoices = studio.store.db().invoices.size();
        QVERIFY(!ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, ids, std::nullopt));
        // An empty choice bills nothing. It does not stand for all the expenses of the project.
        QVERIFY(!ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {}, std::nullopt));
        QCOMPARE(studio.store.db().invoices.size(), invoices);
        QCOMPARE(studio.counter(), before + 1);
        // D still has no invoice, but as it is not rechargeable it does not count as unbilled.
        QVERIFY(ExpenseBilling::unbilledExpenses(studio.store.db(), studio.project.id).isEmpty());
    }

    void aNewDraftsBlankLineGivesWay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("lines");
        // The only line of the draft is replaced, so one line is left. In the other two rows the
        // price or the text makes it a real line, and the expense comes second.
        QTest::newRow("blank line") << QString() << 0.0 << 1;
        QTest::newRow("priced blank line stays") << QString() << 50.0 << 2;
        QTest::newRow("a space is text") << QStringLiteral(" ") << 0.0 << 2;
    }
    void aNewDraftsBlankLineGivesWay() {
        QFETCH(QString, text);
        QFETCH(double, price);
        QFETCH(int, lines);
        const Expense e = expense(QStringLiteral("Prints"), 10);
        Studio studio({e});
        // A draft of the same project with a single line, made of the row's text and price.
        const Invoice draft = InvoiceMakers::newInvoice(studio.store, std::nullopt, studio.project.id,
                                                        {InvoiceLine::create(text, 1, price)});
        const auto billed =
            ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {e.id}, draft.id);
        QVERIFY(billed);
        QCOMPARE(billed->id, draft.id);
        // The draft keeps its id and its number: it is added to, not replaced by a new invoice.
        QCOMPARE(billed->number, draft.number);
        QCOMPARE(billed->lines.size(), qsizetype(lines));
        // The expense comes last, whether or not a line before it was kept.
        QCOMPARE(billed->lines.last().description, QStringLiteral("Expense: Prints"));
    }

    void onlyADraftInTheBusinessCurrencyTakesExpenses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("takes");
        QTest::newRow("draft") << QStringLiteral("draft") << true;
        // The kind is written into the invoice as its currency code. In small letters it still
        // counts as the business's own currency, so the draft takes the expense.
        QTest::newRow("draft, same currency typed") << QStringLiteral("gbp") << true;
        QTest::newRow("sent") << QStringLiteral("sent") << false;
        QTest::newRow("paid") << QStringLiteral("paid") << false;
        QTest::newRow("void") << QStringLiteral("void") << false;
        QTest::newRow("draft in euros") << QStringLiteral("EUR") << false;
    }
    void onlyADraftInTheBusinessCurrencyTakesExpenses() {
        QFETCH(QString, kind);
        QFETCH(bool, takes);
        const Expense e = expense(QStringLiteral("Prints"), 10);
        Studio studio({e});
        const Invoice invoice = InvoiceMakers::newInvoice(studio.store, std::nullopt, studio.project.id, {});
        studio.store.update([&](Database& db) {
            Invoice* edited = db.invoices.editById(invoice.id);
            // The invoice has no lines, so any payment covers it and makes it paid. A plain
            // "draft" is left as it was made, and a kind that matches none of the words is taken
            // as a currency code.
            if (kind == QLatin1String("sent"))
                edited->sentAt = Clock::now();
            else if (kind == QLatin1String("paid"))
                edited->payments = {InvoicePayment::create(1000, PaymentMethod::card)};
            else if (kind == QLatin1String("void"))
                edited->voided = true;
            else if (kind != QLatin1String("draft"))
                edited->currencyCode = kind;
        });
        // The list offered to the user and the billing itself must agree on which invoices take
        // expenses, so both are checked with the same expected answer.
        const QList<Invoice> offered = ExpenseBilling::projectDrafts(studio.store.db(), studio.project.id);
        QCOMPARE(offered.size(), takes ? 1 : 0);

        // A copy of the whole database, to compare with after the refusal.
        const Database before = studio.store.db();
        const auto billed =
            ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {e.id}, invoice.id);
        QCOMPARE(billed.has_value(), takes);
        if (!takes) {
            // Refused: nothing billed anywhere, no new invoice made instead.
            QCOMPARE(studio.store.db().invoices.size(), before.invoices.size());
            QCOMPARE(Lookups::invoice(studio.store.db(), invoice.id)->lines,
                     Lookups::invoice(before, invoice.id)->lines);
            // The expense stays unbilled, so it can still go on another invoice.
            QVERIFY(!studio.expenses().first().invoiceId);
        }
    }

    void goneDraftOrOtherProjectsDrafts() {
        const Expense e = expense(QStringLiteral("Prints"), 10);
        Studio studio({e});
        // Two drafts that could take expenses but are not this project's: one belongs to another
        // project, the other to none.
        const Invoice other = InvoiceMakers::newInvoice(studio.store, std::nullopt, QUuid::createUuid(), {});
        const Invoice loose = InvoiceMakers::newInvoice(studio.store, std::nullopt, std::nullopt, {});
        QVERIFY(ExpenseBilling::projectDrafts(studio.store.db(), studio.project.id).isEmpty());
        Q_UNUSED(other);
        Q_UNUSED(loose);

        // A draft that no longer exists: a new invoice instead.
        const auto billed =
            ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {e.id}, QUuid::createUuid());
        // An id that no longer leads anywhere is different from an invoice that refuses. Here the
        // expense is billed all the same, on a new invoice.
        QVERIFY(billed);
        // New invoices go to the end of the list, so the last one being the result shows that
        // neither of the two other drafts was used.
        QCOMPARE(studio.store.db().invoices.last().id, billed->id);
    }

    void dueAfterThePaymentTermsWithoutAClient() {
        // A fixed time makes the due date one that can be written down: 3 March and 14 days is 17
        // March.
        Clock::setNow(localTime(2026, 3, 3, 10));
        Expense e = expense(QStringLiteral("Prints"), 10);
        Studio studio({e});
        studio.store.update([&](Database& db) {
            db.settings.paymentTermsDays = 14;
            // Without a client the terms can only come from the settings, and the invoice is still
            // made.
            db.projects.editById(studio.project.id)->clientId.reset();
        });
        const auto billed =
            ExpenseBilling::invoiceExpenses(studio.store, studio.project.id, {e.id}, std::nullopt);
        // The real time is put back before the first check. A failed check ends the test at once,
        // and the tests after it would then run with the fixed time.
        Clock::setNow(std::nullopt);
        QVERIFY(billed);
        QVERIFY(!billed->clientId);
        QCOMPARE(billed->dueDate.toLocalTime().date(), QDate(2026, 3, 17));
    }
};

TAMREL_TEST(ExpenseBillingTest)

} // namespace ExpenseBillingTestFile
#include "ExpenseBillingTest.moc"
