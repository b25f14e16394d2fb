/*
 * Tests the editing rules for one invoice: its footer and history texts, when it is locked,
 * adding, removing and moving lines, a repeated number, and refreshing the details kept at
 * sending. The text and lock tests work on an Invoice in memory. The others make invoices in a
 * store with InvoiceMakers, call InvoiceEditing with ids, and read the result back through
 * Lookups, since the copies they hold don't follow the store. The clock is fixed before each test
 * and released after it.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "invoicing/core/InvoiceEditing.h"
#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "store/core/BillingLinks.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QTest>

namespace InvoiceEditingTestFile {

QStringList texts(const Invoice& invoice) {
    QStringList result;
    for (const InvoiceLine& line : invoice.lines)
        result << line.description;
    return result;
}

class InvoiceEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setNow(localTime(2026, 3, 20, 12)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // The texts depend on a default Settings giving pounds and the word VAT. Both lines are taxed
    // at 16 percent: 2 x 100 + 1 x 50 is 250, the tax on it 40, the total 290.
    void footer_data() {
        QTest::addColumn<QString>("currency"); // empty: the home currency
        QTest::addColumn<QString>("taxName");  // empty: the settings' word
        QTest::addColumn<QString>("footer");
        QTest::newRow("pounds and VAT") << ""
                                        << ""
                                        << "Subtotal £250.00 · VAT £40.00 · Total £290.00";
        QTest::newRow("its own currency") << "EUR"
                                          << ""
                                          << "Subtotal €250.00 · VAT €40.00 · Total €290.00";
        QTest::newRow("its own tax word") << ""
                                          << "GST"
                                          << "Subtotal £250.00 · GST £40.00 · Total £290.00";
    }
    void footer() {
        QFETCH(QString, currency);
        QFETCH(QString, taxName);
        Settings settings;
        Invoice invoice = Invoice::create();
        invoice.lines = {InvoiceLine::create(QStringLiteral("Logo"), 2, 100, 16),
                         InvoiceLine::create(QStringLiteral("Icons"), 1, 50, 16)};
        if (!currency.isEmpty())
            invoice.currencyCode = currency;
        if (!taxName.isEmpty())
            invoice.taxName = taxName;
        QTEST(InvoiceEditing::footerText(invoice, settings), "footer");
        // Compares the last six characters alone, so the currency sign in front is not checked.
        // The amount is 2 x 100, before tax.
        QCOMPARE(InvoiceEditing::lineAmountText(invoice.lines.first(), invoice.currency(settings)).right(6),
                 QStringLiteral("200.00"));
    }

    // Sending is what locks an invoice; passing true as the second argument lifts the lock even
    // though sentAt stays set.
    void theLock() {
        Invoice invoice = Invoice::create();
        QVERIFY(!InvoiceEditing::isLocked(invoice, false));
        invoice.sentAt = Clock::now();
        QVERIFY(InvoiceEditing::isLocked(invoice, false));
        QVERIFY(!InvoiceEditing::isLocked(invoice, true));
    }

    void removingLines() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The blank line and the added line below are expected to take this rate.
        store.update([](Database& db) { db.settings.defaultVAT = 20; });
        Project project = Project::create(QStringLiteral("Site"));
        const TimeEntry a = TimeEntry::create(1, QString(), true);
        const TimeEntry b = TimeEntry::create(1, QString(), true);
        project.timeEntries = {a, b};
        store.update([&](Database& db) { db.projects.append(project); });
        // This line charges for both entries and the next one for b as well, so b has two lines
        // holding it.
        const InvoiceLine first =
            InvoiceLine::create(QStringLiteral("Time A"), 1, 50, 20, QList<QUuid>{a.id, b.id});
        const InvoiceLine second =
            InvoiceLine::create(QStringLiteral("Time B"), 1, 50, 20, QList<QUuid>{b.id});
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, project.id, {first, second});
        BillingLinks::relink(store, invoice.id, {a.id, b.id});
        QCOMPARE(InvoiceEditing::removeLineTip(first),
                 QStringLiteral("Remove this line. What it charges for can then be invoiced again."));

        // b is still billed by the second line.
        InvoiceEditing::removeLine(store, invoice.id, first.id);
        QVERIFY(!store.db().projects.first().timeEntries[0].invoiceId);
        QCOMPARE(store.db().projects.first().timeEntries[1].invoiceId, std::optional<QUuid>(invoice.id));

        // The last line goes: a blank one at the default rate takes its place, and can't go.
        Invoice now = *Lookups::invoice(store.db(), invoice.id);
        // It is the sole line, but not a blank one, so it may still be removed.
        QVERIFY(InvoiceEditing::canRemoveLine(now, now.lines.first()));
        InvoiceEditing::removeLine(store, invoice.id, second.id);
        // now is a copy, so it is read again after each change to the store.
        now = *Lookups::invoice(store.db(), invoice.id);
        QCOMPARE(now.lines.size(), 1);
        QVERIFY(InvoiceEditing::isBlank(now.lines.first()));
        QCOMPARE(now.lines.first().vatRate, 20.0);
        QCOMPARE(InvoiceEditing::removeLineTip(now.lines.first()), QStringLiteral("Remove this line"));
        QVERIFY(!InvoiceEditing::canRemoveLine(now, now.lines.first()));
        QVERIFY(!store.db().projects.first().timeEntries[1].invoiceId);

        InvoiceEditing::addLine(store, invoice.id);
        now = *Lookups::invoice(store.db(), invoice.id);
        QCOMPARE(now.lines.size(), 2);
        QCOMPARE(now.lines.last().vatRate, 20.0);
        QVERIFY(InvoiceEditing::canRemoveLine(now, now.lines.first())); // blank, but not alone
    }

    // to is a gap between lines counted before the move, from 0 at the top to 3 after the last of
    // three lines. Moving A from 0 to gap 2 puts it between B and C, giving B, A, C. The gaps on
    // either side of a line, such as 1 and 2 for B, leave the order alone.
    void movingLines_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first to the end") << 0 << 3 << QStringList{"B", "C", "A"};
        QTest::newRow("last to the top") << 2 << 0 << QStringList{"C", "A", "B"};
        QTest::newRow("down one") << 0 << 2 << QStringList{"B", "A", "C"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"A", "B", "C"};
        QTest::newRow("just below itself") << 1 << 2 << QStringList{"A", "B", "C"};
    }
    void movingLines() {
        QFETCH(int, from);
        QFETCH(int, to);
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt,
                                                          {InvoiceLine::create(QStringLiteral("A")),
                                                           InvoiceLine::create(QStringLiteral("B")),
                                                           InvoiceLine::create(QStringLiteral("C"))});
        InvoiceEditing::moveLine(store, invoice.id, invoice.lines[from].id, to);
        QTEST(texts(*Lookups::invoice(store.db(), invoice.id)), "after");
    }

    // Three invoices use up the first three numbers, so 0004 is the next one, although the binned
    // invoice has left the list.
    void aRepeatedNumberOffersTheNextFreeOne() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice first = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        const Invoice binned = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        Bin::binInvoice(store, binned.id);
        const Invoice edited = InvoiceMakers::newInvoice(store, std::nullopt, std::nullopt, {});
        // Writes the number to the store and returns a fresh copy, since duplicateNumberOffer is
        // handed the invoice and not its id.
        auto setNumber = [&](const QString& number) {
            store.update([&](Database& db) { db.invoices.editById(edited.id)->number = number; });
            return *Lookups::invoice(store.db(), edited.id);
        };
        QCOMPARE(first.number, QStringLiteral("INV-0001"));
        // Spaces around the number and its letter case are ignored, so this counts as a repeat of
        // INV-0001.
        QCOMPARE(InvoiceEditing::duplicateNumberOffer(store.db(), setNumber(QStringLiteral(" inv-0001 "))),
                 std::optional<QString>(QStringLiteral("INV-0004")));
        // A binned invoice's number makes no warning; nor does an empty one.
        QCOMPARE(InvoiceEditing::duplicateNumberOffer(store.db(), setNumber(binned.number)), std::nullopt);
        QCOMPARE(InvoiceEditing::duplicateNumberOffer(store.db(), setNumber(QString())), std::nullopt);

        // The last check left the number empty, so the repeat is set up again before taking the
        // next one.
        setNumber(QStringLiteral("INV-0001"));
        const qint64 counter = store.db().settings.nextInvoiceNumber;
        InvoiceEditing::takeNextNumber(store, edited.id);
        QCOMPARE(Lookups::invoice(store.db(), edited.id)->number, QStringLiteral("INV-0004"));
        QVERIFY(store.db().settings.nextInvoiceNumber > counter);
        // Taking 0004 moves the counter past it, so the next invoice made does not get the same
        // number.
        QCOMPARE(store.db().settings.nextInvoiceNumber, 5);
    }

    void historyTexts() {
        Invoice invoice = Invoice::create();
        QCOMPARE(InvoiceEditing::sentText(invoice), QStringLiteral("Not sent"));
        QCOMPARE(InvoiceEditing::lastReminderText(invoice), std::nullopt);
        invoice.sentAt = localTime(2026, 3, 4, 14, 5).toUTC();
        // The time is stored in UTC and the text begins with the date; what follows the comma is
        // left unchecked.
        QVERIFY(InvoiceEditing::sentText(invoice).startsWith(QStringLiteral("4 Mar 2026, ")));
        invoice.lastReminderAt = localTime(2026, 3, 18, 9).toUTC();
        QVERIFY(InvoiceEditing::lastReminderText(invoice)->startsWith(QStringLiteral("18 Mar 2026, ")));
    }

    void currentDetailsOnlyWhenSomethingChanged() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client client = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) { db.clients = {client}; });
        const Invoice invoice = InvoiceMakers::newInvoice(store, client.id, std::nullopt, {});
        store.update([&](Database& db) {
            Invoice* sent = db.invoices.editById(invoice.id);
            sent->sentAt = Clock::now();
            // The snapshot is taken from the same db inside the update, and the client had to be
            // stored first for it to be found.
            sent->sentDetails = SentDetails::take(sent->clientId, sent->projectId, db);
        });
        QVERIFY(!InvoiceEditing::currentDetails(store.db(), *Lookups::invoice(store.db(), invoice.id)));
        // Renaming the client leaves the snapshot as it was, so the two now differ and
        // currentDetails has something to offer.
        store.update(
            [&](Database& db) { db.clients.editById(client.id)->name = QStringLiteral("Acme Group"); });
        QVERIFY(InvoiceEditing::currentDetails(store.db(), *Lookups::invoice(store.db(), invoice.id)));
        InvoiceEditing::useCurrentDetails(store, invoice.id);
        const Invoice now = *Lookups::invoice(store.db(), invoice.id);
        QCOMPARE(now.sentDetails->client->name, QStringLiteral("Acme Group"));
        QVERIFY(!InvoiceEditing::currentDetails(store.db(), now));
    }
};

TAMREL_TEST(InvoiceEditingTest)

} // namespace InvoiceEditingTestFile
#include "InvoiceEditingTest.moc"
