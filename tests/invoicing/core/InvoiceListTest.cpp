/*
 * Checks how the invoice list is filtered, sorted, summed and worded. The first tests call the
 * plain InvoiceList functions on a hand-built Database; the later ones put an InvoiceListModel and
 * its InvoiceListProxy over a real Store and watch edits travel from store to model to proxy.
 * Results are mostly reduced to invoice numbers, so one string list checks both which invoices are
 * shown and their order. Lateness depends on the current time, so the clock is pinned before each
 * test and released after it.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceList.h"
#include "invoicing/core/InvoiceListModel.h"
#include "model/core/Clock.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QSignalSpy>
#include <QTest>

namespace InvoiceListTestFile {

// Builds an unsent invoice due 14 days after issue, so it stays a draft until a test sets sentAt.
// Its single line has quantity 1 and no tax, which makes the invoice total equal to price.
Invoice invoiceAt(const QString& number, const QDateTime& issued, double price = 100) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    invoice.issueDate = issued.toUTC();
    invoice.dueDate = issued.toUTC().addDays(14);
    invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, price, 0)};
    return invoice;
}

QStringList numbers(const QList<Invoice>& list) {
    QStringList result;
    for (const Invoice& invoice : list)
        result << invoice.number;
    return result;
}

QStringList shownNumbers(const InvoiceListProxy& proxy) {
    return numbers(proxy.shown());
}

// Qt Test runs each private slot as a test, feeding it rows from the slot of the same name ending
// in _data where there is one. Because Q_OBJECT sits in a .cpp file, the .moc include at the end
// is needed for the class to link.
class InvoiceListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixed at noon on 20 March 2026. With the 14-day term from invoiceAt, a sent, unpaid invoice
    // issued on 1 January (due 15 January) is overdue, while one issued on 10 March (due 24 March)
    // is not.
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    // Qt Test calls this after a failed check too, so the pinned time does not outlast the test
    // that set it.
    void cleanup() { Clock::setNow(std::nullopt); }

    void newestFirstThenNumberAsText() {
        Database db;
        const QDateTime day = localTime(2026, 3, 2, 9);
        // Both pairs that share an issue time are stored in the opposite order to the expected
        // one, so sorting by date alone and keeping ties as stored would fail.
        db.invoices = {invoiceAt(QStringLiteral("INV-10"), day),
                       invoiceAt(QStringLiteral("INV-9"), day),
                       invoiceAt(QStringLiteral("INV-0009"), day.addSecs(-60)),
                       invoiceAt(QStringLiteral("INV-0010"), day.addSecs(-60)),
                       invoiceAt(QStringLiteral("INV-0011"), localTime(2026, 3, 5, 9)),
                       invoiceAt(QStringLiteral("INV-0001"), localTime(2025, 1, 5, 9))};
        // Plain text order: unpadded INV-9 is greater than INV-10; padded numbers sort as numbers do.
        QCOMPARE(numbers(InvoiceList::filtered(db, {})),
                 (QStringList{"INV-0011", "INV-9", "INV-10", "INV-0010", "INV-0009", "INV-0001"}));
    }

    void equalPairsKeepTheirStoredOrder() {
        Database db;
        Invoice a = invoiceAt(QStringLiteral("INV-0001"), localTime(2026, 3, 2, 9));
        Invoice b = a;
        // Only the id and the notes differ, so date and number both tie and the stored order has
        // to decide. Without that rule, equal rows could swap places from one refresh to the next.
        b.id = QUuid::createUuid();
        b.notes = QStringLiteral("second");
        db.invoices = {a, b};
        const QList<Invoice> shown = InvoiceList::filtered(db, {});
        QCOMPARE(shown[0].id, a.id);
        QCOMPARE(shown[1].id, b.id);
    }

    // The rows refer to the four invoices that filters() builds: INV-1 is Acme's and overdue,
    // INV-2 is sent but not yet due and belongs to a deleted client, INV-3 is a draft without a
    // client, and INV-4 is Acme's draft. Changing one of them there means rechecking each expected
    // list here.
    void filters_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QStringList>("shown");
        InvoiceFilter all;
        QTest::newRow("nothing") << all << QStringList{"INV-4", "INV-3", "INV-2", "INV-1"};
        InvoiceFilter noClient;
        // Matches an invoice that has no client at all. INV-2 stays out although its client is
        // missing, because it still carries a frozen name.
        noClient.search = QStringLiteral("nO cLiEnT");
        QTest::newRow("the words no client, any case") << noClient << QStringList{"INV-3"};
        InvoiceFilter line;
        line.search = QStringLiteral("hosting");
        QTest::newRow("a line's text") << line << QStringList{"INV-2"};
        InvoiceFilter client;
        client.search = QStringLiteral("acme");
        QTest::newRow("a live client's name") << client << QStringList{"INV-4", "INV-1"};
        InvoiceFilter gone;
        gone.search = QStringLiteral("bygone");
        QTest::newRow("a deleted client's frozen name") << gone << QStringList{"INV-2"};
        InvoiceFilter number;
        number.search = QStringLiteral("inv-3");
        QTest::newRow("the number") << number << QStringList{"INV-3"};
        InvoiceFilter drafts;
        drafts.status = InvoiceStatus::draft;
        QTest::newRow("drafts") << drafts << QStringList{"INV-4", "INV-3"};
        InvoiceFilter overdue;
        overdue.status = InvoiceStatus::overdue;
        QTest::newRow("overdue") << overdue << QStringList{"INV-1"};
        InvoiceFilter acme;
        acme.clientId = testId(1);
        QTest::newRow("one client") << acme << QStringList{"INV-4", "INV-1"};
        // Conditions combine with "and": the client leaves INV-4 and INV-1, and draft status
        // leaves INV-4. The search word is on a line of all four invoices, so it must not drop the
        // one that remains.
        InvoiceFilter acmeDrafts = acme;
        acmeDrafts.status = InvoiceStatus::draft;
        acmeDrafts.search = QStringLiteral("design");
        QTest::newRow("all three at once") << acmeDrafts << QStringList{"INV-4"};
        InvoiceFilter nobody;
        // No client or invoice has this id. The result must be empty, not the full list that an
        // ignored filter would give.
        nobody.clientId = testId(9);
        QTest::newRow("a client that is gone matches nothing") << nobody << QStringList{};
    }
    void filters() {
        QFETCH(InvoiceFilter, filter);
        Database db;
        Client acme = Client::create(QStringLiteral("Acme Ltd"));
        // A fixed id lets filters_data(), which never sees this object, name the same client.
        acme.id = testId(1);
        db.clients = {acme};
        Invoice overdue = invoiceAt(QStringLiteral("INV-1"), localTime(2026, 1, 1, 9));
        overdue.clientId = acme.id;
        overdue.sentAt = overdue.issueDate;
        Invoice goneClient = invoiceAt(QStringLiteral("INV-2"), localTime(2026, 2, 1, 9));
        goneClient.clientId = testId(2);
        goneClient.lines.append(InvoiceLine::create(QStringLiteral("Hosting, March"), 1, 20, 0));
        goneClient.sentAt = goneClient.issueDate;
        // The default due date would be 15 February, which would make INV-2 overdue as well and
        // break the row that expects INV-1 alone.
        goneClient.dueDate = localTime(2026, 4, 1).toUTC();
        SentDetails frozen;
        frozen.clientId = testId(2);
        // No client with this id is in db.clients, so the frozen copy is the only place the search
        // can find the name.
        frozen.client = SentDetails::Party{QStringLiteral("Bygone & Co"), {}, {}, {}, {}};
        goneClient.sentDetails = frozen;
        Invoice noClient = invoiceAt(QStringLiteral("INV-3"), localTime(2026, 3, 1, 9));
        Invoice acmeDraft = invoiceAt(QStringLiteral("INV-4"), localTime(2026, 3, 10, 9));
        acmeDraft.clientId = acme.id;
        db.invoices = {overdue, goneClient, noClient, acmeDraft};
        QTEST(numbers(InvoiceList::filtered(db, filter)), "shown");
    }

    // Invoiced pounds are 100 + 200 = 300 and outstanding pounds are 100 - 30 = 70. The unsent
    // INV-2 counts as invoiced, but its unpaid 150 is not outstanding. The void INV-3 raises the
    // count to 4 and adds its 1000 to neither sum.
    void footerCountsVoidButSumsWhatIsOwed() {
        Database db;
        db.settings.currencyCode = QStringLiteral("GBP");
        Invoice sent = invoiceAt(QStringLiteral("INV-1"), localTime(2026, 3, 1, 9), 100);
        sent.sentAt = sent.issueDate;
        sent.payments = {InvoicePayment::create(30, PaymentMethod::card)};
        Invoice unsentPartPaid = invoiceAt(QStringLiteral("INV-2"), localTime(2026, 3, 2, 9), 200);
        unsentPartPaid.payments = {InvoicePayment::create(50, PaymentMethod::cash)};
        Invoice voided = invoiceAt(QStringLiteral("INV-3"), localTime(2026, 3, 3, 9), 1000);
        voided.sentAt = voided.issueDate;
        voided.voided = true;
        Invoice dollars = invoiceAt(QStringLiteral("INV-4"), localTime(2026, 3, 4, 9), 40);
        // A currency set on the invoice wins over the one in settings, and its amounts form a
        // separate sum instead of being converted.
        dollars.currencyCode = QStringLiteral("USD");
        dollars.sentAt = dollars.issueDate;
        db.invoices = {sent, unsentPartPaid, voided, dollars};
        const InvoiceList::Footer footer = InvoiceList::footer(db, InvoiceList::filtered(db, {}));
        QCOMPARE(footer.count, 4);
        QCOMPARE(footer.text(),
                 QStringLiteral("4 invoices \u00B7 \u00A3300.00 GBP + $40.00 USD invoiced \u00B7 "
                                "\u00A370.00 GBP + $40.00 USD outstanding"));
        // With one currency the code is dropped and only the symbol stays; "GBP" and "USD" appear
        // above because two currencies are mixed.
        QCOMPARE(InvoiceList::footer(db, {sent}).text(),
                 QStringLiteral("1 invoice \u00B7 \u00A3100.00 invoiced \u00B7 \u00A370.00 outstanding"));
        QCOMPARE(InvoiceList::footer(db, {}).text(),
                 QStringLiteral("0 invoices \u00B7 \u00A30.00 invoiced \u00B7 \u00A30.00 outstanding"));
    }

    // One invoice is changed step by step, so each check depends on the state left by the lines
    // before it.
    void rowTexts() {
        Settings settings;
        Invoice invoice = invoiceAt(QStringLiteral("INV-1"), localTime(2026, 3, 4, 9), 100);
        invoice.dueDate = localTime(2026, 3, 19, 9).toUTC();
        QCOMPARE(InvoiceList::dateLine(invoice), QStringLiteral("Issued 4 Mar 2026 \u00B7 due 19 Mar 2026"));
        // The due date had already passed in the check above, but an unsent invoice is not called
        // late. Setting sentAt is what adds the last part.
        invoice.sentAt = invoice.issueDate;
        // One day late is counted in the singular: "1 day late".
        QCOMPARE(InvoiceList::dateLine(invoice),
                 QStringLiteral("Issued 4 Mar 2026 \u00B7 due 19 Mar 2026 \u00B7 1 day late"));
        // The balance text appears only for a part-paid invoice: nothing paid gives no text, 40 of
        // 100 gives 60 due, and 100 of 100 gives no text again.
        QCOMPARE(InvoiceList::balanceDueText(invoice, settings), std::nullopt);
        invoice.payments = {InvoicePayment::create(40, PaymentMethod::card)};
        QCOMPARE(InvoiceList::balanceDueText(invoice, settings), QStringLiteral("\u00A360.00 due"));
        invoice.payments = {InvoicePayment::create(100, PaymentMethod::card)};
        QCOMPARE(InvoiceList::balanceDueText(invoice, settings), std::nullopt);
        invoice.currencyCode = QStringLiteral("EUR");
        QCOMPARE(InvoiceList::totalText(invoice, settings), QStringLiteral("\u20AC100.00"));
    }

    void aSentInvoiceWithNothingOwedIsNeverLate() {
        Invoice empty = invoiceAt(QStringLiteral("INV-1"), localTime(2026, 1, 1, 9), 0);
        // Without lines the total is zero. The dates match the overdue INV-1 in filters(), so the
        // missing debt is what keeps this invoice at "sent".
        empty.lines.clear();
        empty.sentAt = empty.issueDate;
        QCOMPARE(empty.status(), InvoiceStatus::sent);
        QCOMPARE(InvoiceList::dateLine(empty), QStringLiteral("Issued 1 Jan 2026 \u00B7 due 15 Jan 2026"));
        Database db;
        db.invoices = {empty};
        InvoiceFilter overdue;
        overdue.status = InvoiceStatus::overdue;
        QVERIFY(InvoiceList::filtered(db, overdue).isEmpty());
    }

    void modelAndProxyFollowTheStore() {
        // Declared before the store because locals are destroyed in reverse order: the store must
        // be gone before its directory object is.
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice older = invoiceAt(QStringLiteral("INV-0001"), localTime(2026, 3, 1, 9));
        const Invoice newer = invoiceAt(QStringLiteral("INV-0002"), localTime(2026, 3, 2, 9));
        // Filled before the model exists, so the first check covers the initial load and the later
        // ones cover updates.
        store.update([&](Database& db) { db.invoices = {older, newer}; });
        InvoiceListModel model(store);
        InvoiceListProxy proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(shownNumbers(proxy), (QStringList{"INV-0002", "INV-0001"}));

        proxy.setSearch(QStringLiteral("0001"));
        QCOMPARE(shownNumbers(proxy), QStringList{"INV-0001"});
        // An edit that makes another invoice match shows it without the filter being set again.
        store.update(
            [&](Database& db) { db.invoices.editById(newer.id)->number = QStringLiteral("INV-0001b"); });
        QCOMPARE(shownNumbers(proxy), (QStringList{"INV-0001b", "INV-0001"}));

        // An unrelated edit leaves the rows alone.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Both spies are created after the earlier edits, so their counts start at zero and
        // reflect only the settings change below.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 0);

        // Clearing the search lets every row through, so a row still absent afterwards has left
        // the model itself. That is also why rowOf gives -1.
        proxy.setSearch(QString());
        Bin::binInvoice(store, older.id);
        QCOMPARE(shownNumbers(proxy), QStringList{"INV-0001b"});
        QCOMPARE(model.rowOf(older.id), -1);
    }

    // Edits of one invoice through the store: the list's order and footer follow each, whether
    // the edit moves the invoice or only changes what it owes.
    void orderAndFooterFollowEachEdit_data() {
        // The edit column is a code that the test body turns into a change. Each row starts from
        // three sent invoices of 100 dated 1 to 3 March, so 300 stays outstanding unless the edit
        // is the payment of 40.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("outstanding");
        QTest::newRow("a note") << 0 << QStringList{"INV-3", "INV-2", "INV-1"} << "\u00A3300.00";
        QTest::newRow("a payment") << 1 << QStringList{"INV-3", "INV-2", "INV-1"} << "\u00A3260.00";
        QTest::newRow("a later issue date") << 2 << QStringList{"INV-1", "INV-3", "INV-2"} << "\u00A3300.00";
        // This edit touches the middle invoice. It keeps its place despite the highest number,
        // because the date is compared before the number.
        QTest::newRow("a number") << 3 << QStringList{"INV-3", "INV-9", "INV-1"} << "\u00A3300.00";
        // INV-1 moves to the exact issue time of INV-3, so the tie falls to the number and INV-4
        // goes first.
        QTest::newRow("the same issue day, a higher number")
            << 4 << QStringList{"INV-4", "INV-3", "INV-2"} << "\u00A3300.00";
    }
    void orderAndFooterFollowEachEdit() {
        QFETCH(int, edit);
        QFETCH(QStringList, order);
        QFETCH(QString, outstanding);
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.currencyCode = QStringLiteral("GBP");
            for (int day = 1; day <= 3; ++day) {
                Invoice invoice = invoiceAt(QStringLiteral("INV-%1").arg(day), localTime(2026, 3, day, 9));
                invoice.sentAt = invoice.issueDate;
                db.invoices.append(invoice);
            }
        });
        InvoiceListModel model(store);
        InvoiceListProxy proxy;
        // Connected before the edit, so the new order and footer can only come from the model
        // reacting to the store.
        proxy.setSourceModel(&model);
        store.update([edit](Database& db) {
            Invoice& first = db.invoices[0];
            if (edit == 0)
                first.notes = QStringLiteral("Call first");
            if (edit == 1)
                first.payments = {InvoicePayment::create(40, PaymentMethod::card)};
            if (edit == 2)
                first.issueDate = localTime(2026, 3, 5, 9).toUTC();
            if (edit == 3)
                db.invoices[1].number = QStringLiteral("INV-9");
            if (edit == 4) {
                first.issueDate = localTime(2026, 3, 3, 9).toUTC();
                first.number = QStringLiteral("INV-4");
            }
        });
        QCOMPARE(shownNumbers(proxy), order);
        QCOMPARE(proxy.footer(store.db().settings).outstanding.text(), outstanding);
    }

    void aRenamedClientIsFoundUnderItsNewName() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        Invoice invoice = invoiceAt(QStringLiteral("INV-1"), localTime(2026, 3, 1, 9));
        // The invoice is unsent and holds only the client's id, so a rename changes no invoice.
        // The row must still be matched again when the client changes.
        invoice.clientId = client.id;
        store.update([&](Database& db) {
            db.clients = {client};
            db.invoices = {invoice};
        });
        InvoiceListModel model(store);
        InvoiceListProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setSearch(QStringLiteral("globex"));
        // Proves that the search hides the row at first; otherwise the count of 1 after the rename
        // would show nothing.
        QCOMPARE(proxy.rowCount(), 0);
        store.update([&](Database& db) { db.clients.editById(client.id)->name = QStringLiteral("Globex"); });
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(proxy.index(0, 0).data(InvoiceListModel::ClientNameRole).toString(),
                 QStringLiteral("Globex"));
    }
};

TAMREL_TEST(InvoiceListTest)

} // namespace InvoiceListTestFile
#include "InvoiceListTest.moc"
