/*
 * Checks how invoices and payments become files for accounting programs: which records a period
 * takes, how they are written as CSV, how VAT is summed by rate and currency, and how files are
 * named and split. Helpers build invoices from short brace lists, tests put them in an in-memory
 * Database, and the AccountingExport functions turn that into lists, sums or text compared
 * exactly. Periods run from a start that is in to an end that is out, both at local midnight, so a
 * test that sets a zone does so before it builds dates. The last test goes through a Store and a
 * scripted save panel to write real files.
 */
#include "LocaleScope.h"
#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "reports/core/AccountingExport.h"
#include "reports/core/CSV.h"
#include "store/core/Store.h"

#include <QDir>
#include <QTest>

namespace AccountingExportTestFile {

// Local rather than UTC, so a bound means the start of the user's day in the zone in force at the
// call. Tests pass the first day of a period and the day after its last.
QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// An aggregate filled by position, as in {"voided", mid, {}, true, {120}, true}. The defaults let
// a test stop after the date; a field added in the middle would shift the values of the longer
// lists.
struct Made {
    QString number;
    QDateTime issued;
    // Empty asks for the default line of made(), not for an invoice without lines.
    QList<InvoiceLine> lines = {};
    bool sent = true;
    QList<double> paid = {};
    bool voided = false;
    // When left out, the invoice names no currency and counts as being in the home one.
    std::optional<QString> currency = std::nullopt;
};

// With no lines given the invoice holds one of 1 × 100 at 20%, so 120 is due. Many expected values
// below rest on that: a payment of 120 settles it, one of 10 is a part payment.
Invoice made(const Made& m) {
    Invoice invoice = Invoice::create();
    invoice.number = m.number;
    invoice.issueDate = m.issued;
    invoice.dueDate = m.issued.addDays(30);
    invoice.lines = m.lines.isEmpty()
                        ? QList<InvoiceLine>{InvoiceLine::create(QStringLiteral("Work"), 1, 100, 20)}
                        : m.lines;
    if (m.sent)
        invoice.sentAt = m.issued;
    // Payments take the issue date. Tests where the payment day matters set their own payments
    // instead.
    for (double amount : m.paid)
        invoice.payments.append(InvoicePayment::create(amount, PaymentMethod::bankTransfer, {}, m.issued));
    invoice.voided = m.voided;
    invoice.currencyCode = m.currency;
    return invoice;
}

// Numbers are padded to four digits, INV-0001 and on, so their order as text is also their order
// by count up to 9999. A count of 0 gives an empty list.
QList<Invoice> oneLiners(int count, const QDateTime& issued, int lines = 1) {
    QList<Invoice> out;
    for (int i = 0; i < count; ++i) {
        Invoice invoice = made({QStringLiteral("INV-%1").arg(i + 1, 4, 10, QChar(u'0')), issued});
        // Round brackets pick the constructor that takes a count and a value: the same line of 10
        // at 20%, repeated.
        invoice.lines = QList<InvoiceLine>(lines, InvoiceLine::create(QStringLiteral("Work"), 1, 10, 20));
        out << invoice;
    }
    return out;
}

// Reduces groups to their lengths, so that a comparison shows where the list was cut rather than
// whole invoices.
QList<qsizetype> sizes(const QList<QList<Invoice>>& groups) {
    QList<qsizetype> out;
    for (const QList<Invoice>& group : groups)
        out << group.size();
    return out;
}

// Two invoices issued at one instant in March 2025, INV-9 of Acme for project P-014 and INV-10 of
// a client since deleted, in euros; three payments in March and one at its end; one unsent
// invoice of February paid in March.
Database filesWorkspace() {
    // Dates are built in the zone in force at the call, so the caller sets the zone first. The
    // local days then stay the same in whichever zone the test runs.
    Database db;
    Client acme = Client::create(QStringLiteral("Acme, Ltd"));
    // Mixes CRLF with bare line feeds, a blank line and a padded one. Five lines hold text;
    // splitting on one kind of line end would leave stray characters in the address.
    acme.address = QStringLiteral("1 High St\r\n\r\n  Unit 2  \nTown\nCounty\nUK");
    Contact billing;
    billing.name = QStringLiteral("Ann");
    billing.email = QStringLiteral("ap@acme.test");
    billing.role = ContactRole::billing;
    acme.contacts = {billing};
    Project site = Project::create(QStringLiteral("Site"), acme.id);
    site.number = QStringLiteral("P-014");
    db.clients = {acme};
    db.projects = {site};

    const QDateTime issued = localTime(2025, 3, 1, 9);
    // The comma and quotes force CSV quoting, the second line has no description, and 0.125 would
    // lose a digit at two decimals. The lines come to 150 plus 30 VAT and 125 without VAT, 305 in
    // all.
    Invoice nine = made({QStringLiteral("INV-9"),
                         issued,
                         {InvoiceLine::create(QStringLiteral("Design, \"web\""), 1.5, 100, 20),
                          InvoiceLine::create(QString(), 1000, 0.125, 0)}});
    nine.clientId = acme.id;
    nine.projectId = site.id;
    nine.notes = QStringLiteral("Thanks");
    // Thirty calendar days after issue, but in London an hour short of 30 × 24, because the clocks
    // go forward on 30 March. Whole days cut from elapsed seconds would give 29.
    nine.dueDate = localTime(2025, 3, 31, 9);
    // The second payment falls exactly on the end of the March period that the golden-file test
    // asks for.
    nine.payments = {InvoicePayment::create(100, PaymentMethod::bankTransfer, QStringLiteral("Part"),
                                            localTime(2025, 3, 10, 9)),
                     InvoicePayment::create(20, PaymentMethod::bankTransfer, {}, midnight(2025, 4, 1))};
    Invoice ten =
        made({QStringLiteral("INV-10"), issued, {InvoiceLine::create(QStringLiteral("Hosting"), 1, 50, 20)}});
    // An id that no client in this database has, and no sent details to take a name from.
    ten.clientId = QUuid::createUuid();
    ten.currencyCode = QStringLiteral("EUR");
    ten.dueDate = localTime(2025, 3, 15, 9);
    // 50 plus 20% is 60, so this one is paid in full.
    ten.payments = {InvoicePayment::create(60, PaymentMethod::card, {}, localTime(2025, 3, 10, 9))};
    // Issued before March but paid in it, so the issue date and the payment date put it in
    // different periods.
    Invoice eleven = made({QStringLiteral("INV-11"), localTime(2025, 2, 20), {}, false});
    eleven.payments = {InvoicePayment::create(5, PaymentMethod::cash, {}, localTime(2025, 3, 20, 9))};
    // Sent and issued in March, so the voided flag alone keeps it out of the invoice list.
    Invoice gone = made({QStringLiteral("INV-12"), issued, {}, true, {}, true});
    gone.payments = {InvoicePayment::create(70, PaymentMethod::cash, {}, localTime(2025, 3, 12))};
    // INV-9 is stored before INV-10, the reverse of the order expected from the export, so a
    // missing sort would show.
    db.invoices = {nine, ten, eleven, gone};
    return db;
}

// Qt Test runs the private slots as tests. One ending in _data fills a table for the slot of the
// same name, which then runs once per row. There are no fields, so no test depends on another
// having run.
class AccountingExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sent or paid, not voided, issued in the range; same instant by number as text.
    void invoicesOfAPeriod() {
        const QDateTime start = midnight(2025, 4, 1), end = midnight(2025, 7, 1), mid = localTime(2025, 5, 5);
        Database db;
        // Stored out of order on purpose. Payments count by their sum: 10 brings an unsent invoice
        // in, while 10 and -10 come to 0 and leave it out.
        db.invoices = {made({"never sent", mid, {}, false}),
                       made({"unsent, paid 10", mid, {}, false, {10}}),
                       made({"unsent, paid 10 and refunded", mid, {}, false, {10, -10}}),
                       made({"voided", mid, {}, true, {120}, true}),
                       made({"at the end", end}),
                       made({"INV-9", mid}),
                       made({"INV-10", mid}),
                       made({"at the start", start})};
        // The issue instant sorts first, which puts the one at the start ahead. The rest share an
        // instant and compare as text: "INV-10" precedes "INV-9" because 1 is below 9, and
        // capitals precede the small u.
        QCOMPARE(textsOf(AccountingExport::invoices(db, start, end), &Invoice::number),
                 (QStringList{"at the start", "INV-10", "INV-9", "unsent, paid 10"}));
        QCOMPARE(AccountingExport::unsentCount(db, start, end), 2); // never sent; paid and refunded to 0
    }

    void clientOfAnInvoice() {
        Database db;
        Client live = Client::create(QStringLiteral("Live Ltd"));
        db.clients = {live};
        Invoice invoice = made({"INV-1", localTime(2025, 5, 5)});
        invoice.clientId = live.id;
        QCOMPARE(AccountingExport::client(db, invoice)->name, QStringLiteral("Live Ltd"));
        // An id without a record gives no client at all, until the invoice carries details of its
        // own from when it was sent.
        invoice.clientId = QUuid::createUuid();
        QCOMPARE(AccountingExport::client(db, invoice), std::nullopt);
        // The party kept in the sent details stands in for the deleted client, so an old invoice
        // can still be exported under its name.
        SentDetails details;
        details.clientId = invoice.clientId;
        details.client = SentDetails::Party{QStringLiteral("Keep Me Ltd"), {}, {}, {}, {}};
        invoice.sentDetails = details;
        QCOMPARE(AccountingExport::client(db, invoice)->name, QStringLiteral("Keep Me Ltd"));
    }

    void memos() {
        Database db;
        Project numbered = Project::create(QStringLiteral("Site"));
        numbered.number = QStringLiteral("P-001");
        db.projects = {numbered};
        Invoice invoice = made({"INV-1", localTime(2025, 5, 5)});
        invoice.notes = QStringLiteral("Thanks");
        QCOMPARE(AccountingExport::memo(db, invoice), QStringLiteral("Thanks"));
        // The project's number goes in front of the notes as a sentence of its own. Both parts are
        // tried alone as well as together, so a stray space or a missing full stop would show.
        invoice.projectId = numbered.id;
        invoice.notes.clear();
        QCOMPARE(AccountingExport::memo(db, invoice), QStringLiteral("Job ref P-001."));
        invoice.notes = QStringLiteral("Thanks");
        QCOMPARE(AccountingExport::memo(db, invoice), QStringLiteral("Job ref P-001. Thanks"));
    }

    // The rate, the tax name and the currency together choose the name. The code matches in any
    // case, as "aud" shows, while the tax name goes into the text as typed. Rates are written as
    // number() writes them: 20 stays 20, 12.5 becomes 12.50.
    void xeroTaxTypes_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("type");
        QTest::newRow("zero VAT") << 0.0 << "VAT"
                                  << "gbp"
                                  << "Zero Rated Income";
        QTest::newRow("VAT with a fraction") << 12.5 << "VAT"
                                             << "GBP"
                                             << "12.50% (VAT on Income)";
        // At 10% in Australian dollars the name has no rate in it, unlike the New Zealand name
        // below, which puts the rate in front.
        QTest::newRow("Australian GST") << 10.0 << "GST"
                                        << "aud"
                                        << "GST on Income";
        QTest::newRow("Australian GST free") << 0.0 << "GST"
                                             << "AUD"
                                             << "GST Free Income";
        QTest::newRow("New Zealand zero") << 0.0 << "GST"
                                          << "NZD"
                                          << "Zero Rated";
        QTest::newRow("New Zealand") << 15.0 << "GST"
                                     << "NZD"
                                     << "15% GST on Income";
        QTest::newRow("tax names keep their case") << 20.0 << "vat"
                                                   << "GBP"
                                                   << "20% (vat on Income)";
        QTest::newRow("sales tax exempt") << 0.0 << "Sales tax"
                                          << "USD"
                                          << "Tax Exempt";
        // GST in a currency without names of its own falls back to the general form, with
        // brackets: 8% (GST on Income), against 15% GST on Income for New Zealand.
        QTest::newRow("GST elsewhere") << 8.0 << "GST"
                                       << "SGD"
                                       << "8% (GST on Income)";
    }
    void xeroTaxTypes() {
        QFETCH(double, rate);
        QFETCH(QString, tax);
        QFETCH(QString, currency);
        // QTEST reads the expected column by its name, which is why "type" isn't fetched above.
        QTEST(AccountingExport::xeroTaxType(rate, tax, currency), "type");
    }

    void datesAndNumbers() {
        // Day and month are both 12 or less, so a swapped order gives a valid but different date.
        // At 23:30, a shift to a zone further east would also move the day.
        const QDateTime fifthOfMarch = localTime(2025, 3, 5, 23, 30);
        QCOMPARE(AccountingExport::exportDate(fifthOfMarch, true), QStringLiteral("03/05/2025"));
        QCOMPARE(AccountingExport::exportDate(fifthOfMarch, false), QStringLiteral("05/03/2025"));
        Settings settings;
        // In small letters, to show that the choice of month first doesn't hang on the case of the
        // code.
        settings.currencyCode = QStringLiteral("usd");
        QVERIFY(AccountingExport::monthFirst(settings));
        settings.currencyCode = QStringLiteral("EUR");
        QVERIFY(!AccountingExport::monthFirst(settings));

        // Prices and quantities keep what two decimals would cut, up to four.
        const QList<std::tuple<double, QString, QString>> values{
            {1.5, "1.50", "1.50"},         {100, "100", "100.00"},       {0.125, "0.125", "0.125"},
            {1.0 / 3, "0.3333", "0.3333"}, {33.333, "33.333", "33.333"}, {-2.5, "-2.50", "-2.50"}};
        // The two differ on whole values: 100 is "100" as a quantity and "100.00" as a price.
        // Otherwise both pad to two places, 1.5 to 1.50, and stop at four, a third to 0.3333.
        for (const auto& [value, quantity, price] : values) {
            QCOMPARE(AccountingExport::quantity(value), quantity);
            QCOMPARE(AccountingExport::price(value), price);
        }
        // Rates go through the "%.2f" helper, which rounds the binary value, where the screens'
        // Fmt::number rounds 0.125 up.
        QCOMPARE(AccountingExport::number(20), QStringLiteral("20"));
        QCOMPARE(AccountingExport::number(12.5), QStringLiteral("12.50"));
        // 0.125 is exact in binary, so this is a true tie, and printf settles it on the even
        // digit: 0.12.
        QCOMPARE(AccountingExport::number(0.125), QStringLiteral("0.12"));
        QCOMPARE(Fmt::number(0.125), QStringLiteral("0.13"));
    }

    // The four files byte for byte, in two zones (the term crosses London's clock change).
    void filesAgainstGoldenFiles_data() {
        // Both rows compare with the same fixtures, so any zone slipping into the text fails at
        // least one of them.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
    }
    void filesAgainstGoldenFiles() {
        QFETCH(QByteArray, zone);
        // Comes before the workspace and the bounds, which are built from local times. Made
        // earlier, they would be instants of another zone and could fall on other days.
        const ZoneScope zoneScope(zone);
        // German writes 2,50 for 2.50. In a CSV file that comma would split the field or force
        // quotes, so numbers must not follow the locale.
        const LocaleScope locale(QLocale(QLocale::German, QLocale::Germany), "de_DE.UTF-8");
        const Database db = filesWorkspace();
        const QDateTime start = midnight(2025, 3, 1), end = midnight(2025, 4, 1);
        const QList<Invoice> list = AccountingExport::invoices(db, start, end);
        // Checked before the files, so a wrong choice of invoices isn't mistaken for wrong
        // formatting. INV-11 is of February and INV-12 is voided.
        QCOMPARE(textsOf(list, &Invoice::number), (QStringList{"INV-10", "INV-9"}));
        QCOMPARE(AccountingExport::xero(db, list).toUtf8(), readFile(fixturePath("reports/xero.csv")));
        QCOMPARE(AccountingExport::quickbooks(db, list).toUtf8(),
                 readFile(fixturePath("reports/quickbooks.csv")));
        QCOMPARE(AccountingExport::freeagent(db, list).toUtf8(),
                 readFile(fixturePath("reports/freeagent.csv")));
        // Takes the period rather than the list, since a March payment can belong to an invoice
        // outside that list, as INV-11's does.
        QCOMPARE(AccountingExport::payments(db, start, end).toUtf8(),
                 readFile(fixturePath("reports/payments.csv")));
    }

    // Dates in the files are the user's local days, also just after midnight far from UTC.
    void filesUseTheLocalDay() {
        // Auckland is 13 hours ahead of UTC in March, so half past midnight on the 1st is still 28
        // February in UTC. An export using UTC days would write 28/02/2025.
        const ZoneScope auckland("Pacific/Auckland");
        Database db;
        Invoice invoice = made({"INV-1", localTime(2025, 3, 1, 0, 30)});
        // 30 days and 23 hours after issue. The terms count calendar days, so they are Net 30,
        // where rounding the elapsed time would give 31.
        invoice.dueDate = localTime(2025, 3, 31, 23, 30);
        invoice.payments = {InvoicePayment::create(10, PaymentMethod::cash, {}, localTime(2025, 3, 2, 0, 15))};
        db.invoices = {invoice};
        const QString quickbooks = AccountingExport::quickbooks(db, {invoice});
        // The invoice has no client, which the file writes as "Unknown client" rather than leaving
        // the field empty.
        QVERIFY2(quickbooks.contains(QStringLiteral("INV-1,Unknown client,01/03/2025,31/03/2025,Net 30,")),
                 qPrintable(quickbooks));
        // The line break in front ties the date to the start of a row, so the same date elsewhere
        // wouldn't pass.
        QVERIFY(AccountingExport::payments(db, midnight(2025, 3, 1), midnight(2025, 4, 1))
                    .contains(QStringLiteral("\r\n02/03/2025,INV-1,")));
    }

    void emptyFilesAreTheirHeaders() {
        const Database db;
        QCOMPARE(
            AccountingExport::quickbooks(db, {}),
            QStringLiteral(
                "InvoiceNo,Customer,InvoiceDate,DueDate,Terms,Memo,Item(Product/Service),ItemDescription,"
                "ItemQuantity,ItemRate,ItemAmount,ItemTaxCode,ItemTaxAmount,Currency\r\n"));
        QCOMPARE(
            AccountingExport::freeagent(db, {}),
            QStringLiteral("mark_as,contact,dated_on,reference,payment_terms_in_days,currency,po_reference,"
                           "comments,description,quantity,price,sales_tax_rate\r\n"));
        // Null dates do as bounds here because the database has no payments to hold against them.
        QCOMPARE(AccountingExport::payments(db, {}, {}),
                 QStringLiteral("Date,Invoice,Job,Client,Amount,Method,Note,Currency\r\n"));
        // Splitting the header row at its commas gives 29 pieces, so a column added or lost shows
        // without the whole header being repeated here.
        QCOMPARE(AccountingExport::xero(db, {}).split(u',').size(), 29);
    }

    // A group ends when the next invoice would take it over either limit: the number of invoices,
    // or 1000 rows, with one row per invoice line.
    void batches_data() {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("maxInvoices");
        QTest::addColumn<QList<qsizetype>>("groups");
        // Passed as the most invoices per file, it leaves the rows as the one limit: 150
        // one-liners stay together where a limit of 100 would split them.
        const int all = AccountingExport::noLimit;
        QTest::newRow("QuickBooks, 101 one-liners") << 101 << 1 << 100 << QList<qsizetype>{100, 1};
        QTest::newRow("QuickBooks, 99 one-liners") << 99 << 1 << 100 << QList<qsizetype>{99};
        // Two invoices make 800 rows and a third would make 1200, so rows end this group long
        // before the 100 invoices do.
        QTest::newRow("three of 400 lines") << 3 << 400 << 100 << QList<qsizetype>{2, 1};
        QTest::newRow("FreeAgent, 1,000 one-liners") << 1000 << 1 << all << QList<qsizetype>{1000};
        // With the row above, this fixes the limit as inclusive: 1000 rows fit and the next one
        // starts a file.
        QTest::newRow("FreeAgent, 1,001 one-liners") << 1001 << 1 << all << QList<qsizetype>{1000, 1};
        QTest::newRow("FreeAgent, 150 one-liners") << 150 << 1 << all << QList<qsizetype>{150};
        // No invoices give no groups, not one empty group.
        QTest::newRow("none") << 0 << 1 << 100 << QList<qsizetype>{};
    }
    void batches() {
        QFETCH(int, invoices);
        QFETCH(int, lines);
        QFETCH(int, maxInvoices);
        QTEST(sizes(AccountingExport::batches(oneLiners(invoices, localTime(2025, 5, 5), lines), maxInvoices,
                                              1000)),
              "groups");
    }

    // An invoice longer than a file's rows is a group of its own, and the next starts a new one.
    void aLongInvoiceIsNeverSplit() {
        // 1200 lines are over the 1000 rows before anything is added, so no grouping can fit this
        // invoice.
        QList<Invoice> list = oneLiners(1, localTime(2025, 5, 5), 1200) + oneLiners(1, localTime(2025, 5, 5));
        const QList<QList<Invoice>> groups = AccountingExport::batches(list, 100, 1000);
        QCOMPARE(sizes(groups), (QList<qsizetype>{1, 1}));
        // All its lines are still there; the limit gives way rather than the invoice being cut.
        QCOMPARE(groups[0][0].lines.size(), 1200);
    }

    // Rate sums: exact rates, rounded per line only; cash basis by the share paid, at most 1.
    void vatLines_data() {
        QTest::addColumn<VATBasis>("basis");
        QTest::addColumn<QList<Invoice>>("invoices");
        QTest::addColumn<QStringList>("lines");
        const QDateTime mid = localTime(2025, 5, 5);
        auto line = [](double quantity, double price, double rate) {
            return InvoiceLine::create(QStringLiteral("Work"), quantity, price, rate);
        };
        // Takes the invoice by value, so the one passed in stays unchanged and several rows can
        // pay the same invoice differently.
        auto paidOn = [](Invoice invoice, QList<std::pair<double, QDateTime>> payments) {
            invoice.payments.clear();
            for (const auto& [amount, date] : payments)
                invoice.payments.append(
                    InvoicePayment::create(amount, PaymentMethod::bankTransfer, {}, date));
            return invoice;
        };
        using Invoices = QList<Invoice>;
        // 3 × 33.333 is 99.999, which rounds to 100.00. Rounding the price to 33.33 first would
        // give 99.99.
        QTest::newRow("rounded at the end only")
            << VATBasis::invoice << Invoices{made({"A", mid, {line(3, 33.333, 20)}})}
            << QStringList{"20|100.00|20.00"};
        // Two nets of 0.005 make 0.01. Rounded one by one they would come to 0.00 or 0.02. The
        // VAT, 0.002, still rounds to nothing.
        QTest::newRow("half cents add up before rounding")
            << VATBasis::invoice
            << Invoices{made({"A", mid, {line(1, 0.005, 20)}}), made({"B", mid, {line(1, 0.005, 20)}})}
            << QStringList{"20|0.01|0.00"};
        // 20 and 20.0 are the same double and share a line, 100 + 10 = 110. 5.001 is close to 5
        // but stays a rate of its own.
        QTest::newRow("one rate however written, highest first")
            << VATBasis::invoice
            << Invoices{made(
                   {"A", mid, {line(1, 100, 20), line(1, 50, 5), line(1, 10, 20.0), line(1, 1, 5.001)}})}
            << QStringList{"20|110.00|22.00", "5.001|1.00|0.05", "5|50.00|2.50"};
        // The voided one is sent and paid in full, and still adds nothing.
        QTest::newRow("unsent unpaid and voided add nothing")
            << VATBasis::invoice
            << Invoices{made({"A", mid, {}, false}), made({"B", mid, {}, true, {120}, true})}
            << QStringList{};
        QTest::newRow("lower-case home currency is home")
            << VATBasis::invoice << Invoices{made({"A", mid, {line(1, 100, 20)}, true, {}, false, "gbp"})}
            << QStringList{"20|100.00|20.00"};
        // Left out of these lines altogether, not converted; vatInOtherCurrencies reports such
        // sales.
        QTest::newRow("another currency is apart")
            << VATBasis::invoice << Invoices{made({"A", mid, {line(1, 100, 20)}, true, {}, false, "EUR"})}
            << QStringList{};
        // 1200 with VAT and issued long before the period, so on the cash basis it can come in
        // through its payments alone.
        const Invoice thousand = made({"A", localTime(2024, 1, 5), {line(1, 1000, 20)}});
        // 600 of 1200 is a share of 0.5, which applies to net and VAT alike: 500 and 100.
        QTest::newRow("cash: half paid")
            << VATBasis::cash << Invoices{paidOn(thousand, {{600, mid}})} << QStringList{"20|500.00|100.00"};
        // 1500 of 1200 would be a share of 1.25. Held at 1, it never reports more than was
        // invoiced.
        QTest::newRow("cash: overpaid counts once")
            << VATBasis::cash << Invoices{paidOn(thousand, {{1500, mid}})}
            << QStringList{"20|1000.00|200.00"};
        QTest::newRow("cash: paid at the end is out")
            << VATBasis::cash << Invoices{paidOn(thousand, {{600, midnight(2025, 7, 1)}})} << QStringList{};
        // With a total of 0 there is no share to work out, as it would mean dividing by zero, so
        // the payment of 50 adds nothing.
        QTest::newRow("cash: nothing to pay adds nothing")
            << VATBasis::cash << Invoices{paidOn(made({"A", mid, {line(1, 0, 20)}}), {{50, mid}})}
            << QStringList{};
        // A copy without its sent date: being paid is enough to count.
        Invoice unsent = thousand;
        unsent.sentAt.reset();
        QTest::newRow("cash: never sent but paid")
            << VATBasis::cash << Invoices{paidOn(unsent, {{1200, mid}})} << QStringList{"20|1000.00|200.00"};
        QTest::newRow("cash: voided")
            << VATBasis::cash
            << Invoices{paidOn(made({"A", mid, {line(1, 1000, 20)}, true, {}, true}), {{1200, mid}})}
            << QStringList{};
    }
    void vatLines() {
        QFETCH(VATBasis, basis);
        QFETCH(QList<Invoice>, invoices);
        Database db;
        db.invoices = RecordList<Invoice>(invoices);
        QStringList lines;
        // Amounts are compared as text at two decimals, so the table is about cents, not the last
        // bits of a double. The rate keeps its short form, 20 or 5.001.
        for (const VATLine& line :
             AccountingExport::vat(db, midnight(2025, 4, 1), midnight(2025, 7, 1), basis))
            lines << QStringList{QString::number(line.rate), QString::number(line.net, 'f', 2),
                                 QString::number(line.vat, 'f', 2)}
                         .join(u'|');
        QTEST(lines, "lines");
    }

    void otherCurrencies() {
        const QDateTime mid = localTime(2025, 5, 5);
        Database db;
        // "usd" and "USD" are one currency and appear in capitals. CHF doesn't appear, as D is
        // voided and a year too early, and E is in the home currency, so it isn't among the
        // others.
        db.invoices = {made({"A", mid, {InvoiceLine::create("Work", 1, 300, 20)}, true, {}, false, "EUR"}),
                       made({"B", mid, {InvoiceLine::create("Work", 1, 100, 20)}, true, {}, false, "usd"}),
                       made({"C", mid, {InvoiceLine::create("Work", 1, 50, 0)}, true, {}, false, "USD"}),
                       made({"D", localTime(2024, 5, 5), {}, true, {}, true, "CHF"}),
                       made({"E", mid, {}, true, {}, false, "gbp"})};
        const QList<CurrencyVAT> others = AccountingExport::vatInOtherCurrencies(
            db, midnight(2025, 4, 1), midnight(2025, 7, 1), VATBasis::invoice);
        QCOMPARE(textsOf(others, &CurrencyVAT::currency), (QStringList{"EUR", "USD"}));
        // The rates within a currency stay apart, highest first: 100 at 20% with 20 of VAT, then
        // 50 at 0%.
        QCOMPARE(others[1].lines, (QList<VATLine>{{20, 100, 20}, {0, 50, 0}}));
    }

    // The worked example of a UK return, with euros apart.
    void theWorkedSummary() {
        const QList<VATLine> lines{{20, 1000, 200}, {0, 50, 0}};
        const QList<CurrencyVAT> euros{{QStringLiteral("EUR"), {{20, 300, 60}}}};
        // The period ends at midnight on 1 July, which is out, so the last day printed is 30/06.
        // The first flag asks for the UK boxes and the second for the month first. The 300 euros
        // reach neither the total of 1050 nor box 6.
        QCOMPARE(
            AccountingExport::vatCSV(lines, midnight(2025, 4, 1), midnight(2025, 7, 1), VATBasis::invoice,
                                     QStringLiteral("VAT"), true, false, euros),
            QStringLiteral(
                "VAT rate,Net sales,VAT\r\n20%,1000.00,200.00\r\n0%,50.00,0.00\r\nTotal,1050.00,200.00\r\n"
                "\r\nBox 1 – VAT due on sales,,200.00\r\n"
                "Box 6 – Total sales excluding VAT (whole pounds),1050,\r\n"
                "Period,01/04/2025 to 30/06/2025,Invoice date (standard)\r\n\r\n"
                "Sales in EUR (not included above),,\r\n20%,300.00,60.00\r\nTotal in EUR,300.00,60.00\r\n"));
    }

    void summariesByTaxName() {
        const QDateTime from = midnight(2025, 4, 1), to = midnight(2025, 7, 1);
        // Without sales there is still a total row, of zeros. With the flags the other way round
        // the boxes give way to plain wording, and the dates put the month first.
        QCOMPARE(
            AccountingExport::vatCSV({}, from, to, VATBasis::cash, QStringLiteral("Sales tax"), false, true,
                                     {}),
            QStringLiteral(
                "Sales tax rate,Net sales,Sales tax\r\nTotal,0.00,0.00\r\n\r\nSales tax on sales,,0.00\r\n"
                "Total sales excluding sales tax,0.00,\r\n"
                "Period,04/01/2025 to 06/30/2025,Payment date (cash accounting)\r\n"));
        // An abbreviation keeps its capitals inside a sentence, where "Sales tax" above turns into
        // "sales tax".
        QVERIFY(AccountingExport::vatCSV({}, from, to, VATBasis::invoice, QStringLiteral("GST/HST"), false,
                                         false, {})
                    .contains(QStringLiteral("\r\nTotal sales excluding GST/HST,0.00,\r\n")));
    }

    // Box 6 is whole pounds of the sum in cents: 0.70 + 0.20 + 0.10 is 1, not 0.
    void boxSixFloorsWholeCents() {
        // Added as doubles these give 0.9999999999999999, which floors to 0. Counted in cents they
        // are 70 + 20 + 10 = 100, a whole pound.
        const QList<VATLine> lines{{20, 0.70, 0.14}, {5, 0.20, 0.01}, {0, 0.10, 0}};
        const QString text =
            AccountingExport::vatCSV(lines, midnight(2025, 4, 1), midnight(2025, 7, 1), VATBasis::invoice,
                                     QStringLiteral("VAT"), true, false, {});
        QVERIFY2(text.contains(QStringLiteral("\r\nTotal,1.00,0.15\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(whole pounds),1,\r\n")), qPrintable(text));
        QCOMPARE(AccountingExport::wholePounds(1234.99), 1234);
        // Rounds down, not towards zero: cutting off the decimals would give -10.
        QCOMPARE(AccountingExport::wholePounds(-10.50), -11);
    }

    void fileNames_data() {
        QTest::addColumn<QByteArray>("zone");
        // In Auckland the quarter begins at 11:00 on 31 March in UTC, so a name made from UTC days
        // would start with the wrong date.
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
    }
    void fileNames() {
        QFETCH(QByteArray, zone);
        const ZoneScope zoneScope(zone);
        Database db;
        db.settings.currencyCode = QStringLiteral("CAD");
        // August is in the third quarter, so the last one is April to June. Its end is midnight on
        // 1 July, while the names show the last day inside, 30 June.
        const ReportRange quarter =
            ReportPeriods::range(ReportPeriod::lastQuarter, localTime(2025, 8, 1), {}, {});
        // With no tax name set, Canadian dollars give GST/HST. The slash would be read as a folder
        // in a path, so it becomes a hyphen, as do the spaces of "Sales tax" below.
        QCOMPARE(AccountingExport::files(db, ExportFormat::vat, quarter, VATBasis::invoice).name,
                 QStringLiteral("GST-HST-summary-2025-04-01-to-2025-06-30.csv"));
        db.settings.taxName = QStringLiteral("Sales tax");
        QCOMPARE(AccountingExport::files(db, ExportFormat::vat, quarter, VATBasis::invoice).name,
                 QStringLiteral("Sales-tax-summary-2025-04-01-to-2025-06-30.csv"));

        db.invoices = RecordList<Invoice>(oneLiners(250, localTime(2025, 5, 5)));
        const AccountingExport::Files quickbooks =
            AccountingExport::files(db, ExportFormat::quickbooks, quarter, {});
        // 250 invoices at 100 a file make 100, 100 and 50. The last text therefore has 51 line
        // ends: the header and 50 rows.
        QCOMPARE(quickbooks.texts.size(), 3);
        QCOMPARE(quickbooks.base, QStringLiteral("QuickBooks-invoices-2025-04-01-to-2025-06-30"));
        QCOMPARE(quickbooks.texts[2].count(QStringLiteral("\r\n")), 51);
        const AccountingExport::Files freeagent =
            AccountingExport::files(db, ExportFormat::freeagent, quarter, {});
        // The same 250 invoices fit in one file here, as 250 rows are well under 1000, so the name
        // needs no part number.
        QCOMPARE(freeagent.name, QStringLiteral("FreeAgent-invoices-2025-04-01-to-2025-06-30.csv"));
        QCOMPARE(AccountingExport::files(db, ExportFormat::payments, quarter, {}).name,
                 QStringLiteral("Payments-2025-04-01-to-2025-06-30.csv"));
    }

    void sheetTexts() {
        Settings settings;
        QCOMPARE(ExportFormats::label(ExportFormat::vat, QStringLiteral("GST")),
                 QStringLiteral("GST summary"));
        QCOMPARE(ExportFormats::label(ExportFormat::xero, QStringLiteral("GST")),
                 QStringLiteral("Xero – sales invoices"));
        QCOMPARE(
            AccountingExport::note(ExportFormat::xero, settings),
            QStringLiteral(
                "In Xero: Business → Invoices → Import. Choose “Line amounts are tax exclusive”. "
                "Invoices arrive as drafts to approve. Sales go to account 200 (Sales) with Xero’s "
                "standard VAT rates, worked out from your tax name and currency. If Xero asks, match any "
                "rate it doesn’t recognise."));
        // The currency changes the advice as well as the tax name: dollars bring the M/D/YYYY
        // format and "Sales tax".
        settings.currencyCode = QStringLiteral("USD");
        QCOMPARE(AccountingExport::note(ExportFormat::quickbooks, settings),
                 QStringLiteral(
                     "In QuickBooks: Settings ⚙ → Import data → Invoices. Choose the M/D/YYYY date format "
                     "and “Exclusive” sales tax, then match the Sales tax codes. Turn on custom transaction "
                     "numbers to keep your invoice numbers. More than 100 invoices are split into several "
                     "files."));
        QCOMPARE(AccountingExport::note(ExportFormat::vat, settings),
                 QStringLiteral(
                     "Sales and sales tax by rate, for your Sales tax return. Use the basis your business is "
                     "registered for."));
        // Nothing rather than a sentence about 0 drafts, so the caller can tell there is nothing
        // to show. One draft has its own singular wording.
        QCOMPARE(AccountingExport::unsentText(0), std::nullopt);
        QCOMPARE(AccountingExport::unsentText(1),
                 QStringLiteral("1 draft invoice in this period won't be included until sent."));
        QCOMPARE(AccountingExport::unsentText(3),
                 QStringLiteral("3 draft invoices in this period won't be included until sent."));

        Database db;
        const QDateTime mid = localTime(2025, 5, 5);
        // Each is 120 with VAT. A has no currency and B has "gbp", so both add to the pounds, 240,
        // while the euros are shown beside them, not added in.
        const QList<Invoice> list{made({"A", mid}), made({"B", mid, {}, true, {}, false, "gbp"}),
                                  made({"C", mid, {}, true, {}, false, "EUR"})};
        db.invoices = list;
        QCOMPARE(AccountingExport::invoicesText(db, list),
                 QStringLiteral("3 (£240.00 GBP + €120.00 EUR inc. VAT)"));
    }

    // Numbered files: the folder asked with the count; a part that can't be written is named, the
    // others are written and only they are shown.
    void numberedFiles() {
        FreshDataDir dir;
        // Declared after the folder, so the store is destroyed before it.
        Store store(dir.options());
        ScriptedSavePanel panel;
        // The panel has no folder to answer with yet, which stands for a cancelled choice: the
        // question was asked, but nothing is written.
        QCOMPARE(CSV::saveParts(store, panel, {"a\r\n", "b\r\n", "c\r\n"}, QStringLiteral("Q")),
                 QStringList());
        QCOMPARE(panel.folderAsked, (QStringList{"The import limit means this export is split into 3 files.",
                                                 "Save 3 Files Here"}));

        const QString folder = dir.file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Q-part2.csv"))); // a folder where a file should go
        panel.folder = folder;
        const QStringList written =
            CSV::saveParts(store, panel, {"a\r\n", "b\r\n", "c\r\n"}, QStringLiteral("Q"));
        // Part 3 comes after the one that failed, so its presence shows that a failure doesn't
        // stop the rest. The parts keep their numbers, leaving a gap at 2.
        QCOMPARE(written, (QStringList{folder + "/Q-part1.csv", folder + "/Q-part3.csv"}));
        QCOMPARE(panel.revealed, written);
        QCOMPARE(readFile(folder + "/Q-part3.csv"), QByteArray("c\r\n"));
        // Compares the start alone, because the reason that follows isn't fixed. value_or lets a
        // missing error fail the check instead of being read through an empty optional.
        QVERIFY2(
            store.lastError().value_or(QString()).startsWith(QStringLiteral("Couldn't save Q-part2.csv: ")),
            qPrintable(store.lastError().value_or(QString())));
    }
};

TAMREL_TEST(AccountingExportTest)

} // namespace AccountingExportTestFile
#include "AccountingExportTest.moc"
