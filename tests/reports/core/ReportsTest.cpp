/*
 * Checks the figures of a report from the rows to the forms they are shown in. Small builders make
 * projects and invoices, Reports::rows groups them by project or client, and Reports::total adds
 * the rows up; the CSV text, the file name and the tiles are then checked on top of these. Rows
 * are compared as one line of text each, so a failure shows the whole row. Tests that depend on
 * the zone or the locale set it first and build their dates afterwards.
 */
#include "LocaleScope.h"
#include "TestSupport.h"

#include "model/core/Database.h"
#include "reports/core/Reports.h"

#include <QTest>

namespace ReportsTestFile {

QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

TimeEntry work(const QDateTime& date, double hours, bool billable) {
    return TimeEntry::create(hours, QString(), billable, date);
}

Expense spent(const QDateTime& date, double cost) {
    Expense expense = Expense::create();
    expense.date = date;
    expense.cost = cost;
    return expense;
}

// The client is passed as an id and need not exist in the database, which lets a test point a
// project at an unknown client.
Project project(int n, const QString& name, std::optional<QUuid> client, double rate,
                const QList<TimeEntry>& entries, const QList<Expense>& expenses = {}) {
    Project p = Project::create(name, client);
    p.id = testId(n);
    p.hourlyRate = rate;
    p.timeEntries = entries;
    p.setExpenseList(expenses);
    return p;
}

// What a test wants to say about an invoice. With the defaults, naming just the links, the date
// and the net amount gives an invoice that is sent, unpaid, not voided and has no currency of its
// own.
struct Billed {
    std::optional<QUuid> projectId = std::nullopt;
    std::optional<QUuid> clientId = std::nullopt;
    QDateTime issued = {};
    double net = 0; // one line at this price, 20 % tax that never counts
    bool sent = true;
    std::optional<QString> currency = std::nullopt;
    double paid = 0;
    bool voided = false;
};

// The line carries 20 % tax, so an amount that included it would stand out: 100 net would read as
// 120. Sending and payment, where given, are dated to the day of issue.
Invoice invoice(const Billed& b) {
    Invoice invoice = Invoice::create();
    invoice.projectId = b.projectId;
    invoice.clientId = b.clientId;
    invoice.issueDate = b.issued;
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, b.net, 20)};
    if (b.sent)
        invoice.sentAt = b.issued;
    invoice.currencyCode = b.currency;
    // Without a paid amount the invoice has no payment at all, not a payment of zero.
    if (b.paid > 0)
        invoice.payments = {InvoicePayment::create(b.paid, PaymentMethod::bankTransfer, {}, b.issued)};
    invoice.voided = b.voided;
    return invoice;
}

Client client(int n, const QString& name) {
    Client c = Client::create(name);
    c.id = testId(n);
    return c;
}

// One record or more per edge of the rules, each in a project or client of its own, in March 2025.
Database edgeWorkspace() {
    const QDateTime start = midnight(2025, 3, 1), end = midnight(2025, 4, 1), mid = localTime(2025, 3, 12);
    // No client with the id ghost is added below, so a project that names it has a client nobody
    // can look up.
    const auto acme = testId(1), beta = testId(2), ghost = testId(9);
    Database db;
    db.clients = {client(1, QStringLiteral("Acme")), client(2, QStringLiteral("Beta"))};
    // One hour falls exactly on the start, one entry exactly on the end and one a minute before
    // the start. Only the first counts, giving 1 hour and, at a rate of 50, a billable value of
    // 50.
    Project boundary = project(10, QStringLiteral("Boundary"), acme, 50,
                               {work(start, 1, true), work(end, 5, true), work(start.addSecs(-60), 7, true)},
                               {spent(start, 10), spent(end, 99)});
    // The one project with a number; its row is named "P-0001 Boundary", where the others show the
    // name alone.
    boundary.number = QStringLiteral("P-0001");
    db.projects = {boundary,
                   project(11, QStringLiteral("Non-billable"), acme, 80, {work(mid, 2, false)}),
                   project(12, QStringLiteral("Zero rate"), beta, 0, {work(mid, 3, true)}),
                   project(13, QStringLiteral("Voided"), beta, 50, {}),
                   project(14, QStringLiteral("Unsent"), beta, 50, {}),
                   project(15, QStringLiteral("Currencies"), std::nullopt, 50, {}),
                   project(16, QStringLiteral("Expenses only"), ghost, 50, {}, {spent(mid, 120)}),
                   project(17, QStringLiteral("Tie b"), std::nullopt, 50, {work(mid, 1, false)}),
                   project(18, QStringLiteral("Tie a"), std::nullopt, 50, {work(mid, 1, false)})};
    // Each pair of project and client is set by hand and may disagree with the project's own
    // client, because the two groupings follow different links.
    db.invoices = {
        invoice({.projectId = testId(10), .clientId = acme, .issued = start, .net = 100}),
        invoice({.projectId = testId(10), .clientId = acme, .issued = end, .net = 900}),
        invoice({.projectId = testId(13), .clientId = beta, .issued = mid, .net = 500, .voided = true}),
        invoice({.projectId = testId(13),
                 .clientId = beta,
                 .issued = mid,
                 .net = 50,
                 .sent = false,
                 .paid = 50,
                 .voided = true}),
        invoice({.projectId = testId(14), .clientId = beta, .issued = mid, .net = 300, .sent = false}),
        invoice({.projectId = testId(14),
                 .clientId = beta,
                 .issued = mid,
                 .net = 200,
                 .sent = false,
                 .paid = 10}),
        invoice({.projectId = testId(14),
                 .clientId = beta,
                 .issued = localTime(2025, 2, 20),
                 .net = 40,
                 .sent = true,
                 .paid = 40}),
        invoice({.projectId = testId(15),
                 .clientId = std::nullopt,
                 .issued = mid,
                 .net = 400,
                 .sent = true,
                 .currency = QStringLiteral("EUR")}),
        invoice({.projectId = testId(15),
                 .clientId = std::nullopt,
                 .issued = mid,
                 .net = 100,
                 .sent = true,
                 .currency = QStringLiteral("GBP")}),
        invoice({.projectId = testId(15),
                 .clientId = std::nullopt,
                 .issued = mid,
                 .net = 50,
                 .sent = true,
                 .currency = QStringLiteral("gbp")}),
        invoice({.projectId = std::nullopt, .clientId = acme, .issued = mid, .net = 70}), // no project
        invoice({.projectId = testId(50), .clientId = beta, .issued = mid, .net = 30}), // its project is gone
        invoice({.projectId = testId(12),
                 .clientId = acme,
                 .issued = mid,
                 .net = 60}), // the invoice's client beats the project's
        invoice({.projectId = std::nullopt, .clientId = std::nullopt, .issued = mid, .net = 20}), // nobody's
    };
    return db;
}

// Writes two decimals with a point whatever the locale, so the expected texts hold everywhere.
QString amount(double x) {
    return QString::number(x, 'f', 2);
}

// A row as "name|hours|billable|value|expenses|invoiced|others|profit|margin".
QString described(const ReportRow& row) {
    QStringList others;
    for (auto it = row.invoicedElsewhere.cbegin(); it != row.invoicedElsewhere.cend(); ++it)
        others << it.key() + u' ' + amount(it.value());
    const auto profit = row.profit();
    const auto margin = row.margin();
    return QStringList{row.name,
                       amount(row.hours),
                       amount(row.billableHours),
                       amount(row.billableValue),
                       amount(row.expenses),
                       amount(row.invoiced),
                       others.join(u' '),
                       profit ? amount(*profit) : QStringLiteral("-"),
                       margin ? amount(*margin) : QStringLiteral("-")}
        .join(u'|');
}

class ReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ids are checked beside the texts because two of the client rows share the name "No
    // client" and differ only there.
    void rowsOfEachEdge_data() {
        QTest::addColumn<ReportGrouping>("grouping");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("ids");
        // Projects: range ends count at the start only; voided and unsent unpaid invoices, ones
        // issued before the range and ones without a live project are out; "gbp" is the home
        // "GBP"; equal invoiced goes by hours, then by name.
        QTest::newRow("projects")
            << ReportGrouping::projects
            << QStringList{"Unsent|0.00|0.00|0.00|0.00|200.00||200.00|1.00",
                           "Currencies|0.00|0.00|0.00|0.00|150.00|EUR 400.00|-|-",
                           "P-0001 Boundary|1.00|1.00|50.00|10.00|100.00||90.00|0.90",
                           "Zero rate|3.00|3.00|0.00|0.00|60.00||60.00|1.00",
                           "Non-billable|2.00|0.00|0.00|0.00|0.00||0.00|-",
                           "Tie a|1.00|0.00|0.00|0.00|0.00||0.00|-",
                           "Tie b|1.00|0.00|0.00|0.00|0.00||0.00|-",
                           "Expenses only|0.00|0.00|0.00|120.00|0.00||-120.00|-"}
            << QStringList{
                   testId(14).toString(QUuid::WithoutBraces), testId(15).toString(QUuid::WithoutBraces),
                   testId(10).toString(QUuid::WithoutBraces), testId(12).toString(QUuid::WithoutBraces),
                   testId(11).toString(QUuid::WithoutBraces), testId(18).toString(QUuid::WithoutBraces),
                   testId(17).toString(QUuid::WithoutBraces), testId(16).toString(QUuid::WithoutBraces)};
        // Clients: invoices without a project count, under the invoice's own client first; no
        // client shares "none"; a client known nowhere has its own "No client" row. Acme and
        // Beta tie on invoiced and hours and go by name.
        QTest::newRow("clients")
            << ReportGrouping::clients
            << QStringList{"Acme|3.00|1.00|50.00|10.00|230.00||220.00|0.96",
                           "Beta|3.00|3.00|0.00|0.00|230.00||230.00|1.00",
                           "No client|2.00|0.00|0.00|0.00|170.00|EUR 400.00|-|-",
                           "No client|0.00|0.00|0.00|120.00|0.00||-120.00|-"}
            << QStringList{testId(1).toString(QUuid::WithoutBraces), testId(2).toString(QUuid::WithoutBraces),
                           "none", testId(9).toString(QUuid::WithoutBraces)};
    }
    void rowsOfEachEdge() {
        QFETCH(ReportGrouping, grouping);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, ids);
        const QList<ReportRow> report =
            Reports::rows(edgeWorkspace(), midnight(2025, 3, 1), midnight(2025, 4, 1), grouping);
        // The order is part of the comparison, so this checks the sorting as well as the figures.
        QCOMPARE(textsOf(report, described), rows);
        QCOMPARE(textsOf(report, &ReportRow::id), ids);
        // The cost is not part of the described text, so it is checked here: the expenses of 10
        // and 120 must not end up in it.
        for (const ReportRow& row : report)
            QCOMPARE(row.cost, 0.0);
    }

    // The expected total is the sum of the project rows: 200, 150, 100 and 60 make 510. Invoices
    // without a live project, 120 in all, are missing from it, so a total by client would come to
    // 630. One row with a foreign amount is enough to leave the total without profit or margin.
    void totalSumsEveryCurrency() {
        const ReportRow total = Reports::total(Reports::rows(edgeWorkspace(), midnight(2025, 3, 1),
                                                             midnight(2025, 4, 1), ReportGrouping::projects));
        QCOMPARE(total.id, QStringLiteral("total"));
        QCOMPARE(described(total),
                 QStringLiteral("Total|8.00|4.00|50.00|130.00|510.00|EUR 400.00|-|-"));

        // Nothing invoiced and nothing spent is a real profit of zero, while the margin stays
        // without a value.
        const ReportRow none = Reports::total({});
        QCOMPARE(described(none), QStringLiteral("Total|0.00|0.00|0.00|0.00|0.00||0.00|-"));
    }

    // The worked figures and the other-currency column, byte for byte, whatever the locale and zone.
    void csvAgainstGoldenFiles_data() {
        // German writes decimals with a comma, which would break the columns of a CSV file.
        // Auckland and Los Angeles lie on either side of UTC, so a date read in UTC by mistake
        // shifts in one direction or the other.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("german");
        QTest::newRow("London, en_GB") << QByteArray("Europe/London") << false;
        QTest::newRow("London, de_DE") << QByteArray("Europe/London") << true;
        QTest::newRow("Auckland, en_GB") << QByteArray("Pacific/Auckland") << false;
        QTest::newRow("Los Angeles, de_DE") << QByteArray("America/Los_Angeles") << true;
    }
    void csvAgainstGoldenFiles() {
        QFETCH(QByteArray, zone);
        QFETCH(bool, german);
        const ZoneScope zoneScope(zone);
        const LocaleScope locale(german ? QLocale(QLocale::German, QLocale::Germany)
                                        : QLocale(QLocale::English, QLocale::UnitedKingdom),
                                 german ? "de_DE.UTF-8" : "C");
        // If the C locale could not be set, a German case would pass without having tested it, so
        // the test stops here.
        QVERIFY(locale.cLocaleSet());

        // Half an hour before the end of June. In Los Angeles it is already 1 July in UTC, so the
        // entries would fall out of the month if their dates were taken in UTC.
        const QDateTime day = localTime(2025, 6, 30, 23, 30);
        Database db;
        db.settings.currencyCode = QStringLiteral("AUD");
        // The comma in the client's name is also the CSV separator, so the name has to be written
        // in a way that keeps it one field.
        db.clients = {client(1, QStringLiteral("Acme, Pty")), client(2, QStringLiteral("Beta"))};
        // Gives 4.5 hours, 3 of them billable for 150, and with 400 invoiced and 120 spent a
        // profit of 280 and a margin of 70 %.
        Project site = project(10, QStringLiteral("Site"), testId(1), 50,
                               {work(day, 3, true), work(day, 1.5, false)}, {spent(day, 120)});
        site.number = QStringLiteral("P-0001");
        // A third of an hour has no exact decimal form, which puts the rounding of the output to
        // the test.
        db.projects = {project(11, QStringLiteral("Brand"), testId(2), 90, {work(day, 1.0 / 3, false)}),
                       site};
        // The home currency is AUD, so the project Brand has no amount in it and two foreign ones,
        // and one field has to hold both.
        db.invoices = {invoice({.projectId = testId(10), .clientId = testId(1), .issued = day, .net = 400}),
                       invoice({.projectId = testId(11),
                                .clientId = testId(2),
                                .issued = day,
                                .net = 100,
                                .sent = true,
                                .currency = QStringLiteral("GBP")}),
                       invoice({.projectId = testId(11),
                                .clientId = testId(2),
                                .issued = day,
                                .net = 62.5,
                                .sent = true,
                                .currency = QStringLiteral("EUR")})};
        const ReportRange june = ReportPeriods::range(ReportPeriod::thisMonth, day, {}, {});

        for (ReportGrouping grouping : ReportGroupings::allCases()) {
            const QList<ReportRow> rows = Reports::rows(db, june.start, june.end, grouping);
            const QString text = Reports::csv(rows, Reports::total(rows), ReportGroupings::heading(grouping),
                                              QStringLiteral("GST"));
            // The same file serves each zone and locale, so any influence of either on the text
            // makes a comparison fail. The golden file's name uses the label in lower case, unlike
            // the name the report is saved under.
            const QString golden =
                QStringLiteral("reports/report-%1.csv").arg(ReportGroupings::label(grouping).toLower());
            QCOMPARE(text.toUtf8(), readFile(fixturePath(golden)));
            QCOMPARE(Reports::fileName(grouping, june),
                     QStringLiteral("Report-%1-2025-06-01-to-2025-06-30.csv")
                         .arg(ReportGroupings::label(grouping)));
        }
    }

    // The tax name given by the caller appears in the column heading. With no foreign invoices the
    // header has no column for them, lines end in CR LF, and the missing margin leaves an empty
    // last field after the profit.
    void emptyReportHoldsHeaderAndTotal() {
        const ReportRow total = Reports::total({});
        QCOMPARE(Reports::csv({}, total, QStringLiteral("Project"), QStringLiteral("sales tax")),
                 QStringLiteral(
                     "Project,Hours,Billable hours,Expenses,Invoiced ex sales tax,Billable value,Profit,"
                     "Margin %\r\nTotal,0.00,0.00,0.00,0.00,0.00,0.00,\r\n"));
    }

    void fileNameUsesLocalDays_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("Auckland") << QByteArray("Pacific/Auckland");
        QTest::newRow("Honolulu") << QByteArray("Pacific/Honolulu");
    }
    void fileNameUsesLocalDays() {
        QFETCH(QByteArray, zone);
        const ZoneScope zoneScope(zone);
        // Ten past midnight on 15 April is still 14 April in UTC for Auckland. The name must show
        // the last day covered, 31 March, although the range itself ends at the start of 1 April.
        const QDateTime now = localTime(2025, 4, 15, 0, 10);
        QCOMPARE(Reports::fileName(ReportGrouping::projects,
                                   ReportPeriods::range(ReportPeriod::lastMonth, now, {}, {})),
                 QStringLiteral("Report-Projects-2025-03-01-to-2025-03-31.csv"));
        QCOMPARE(
            Reports::fileName(ReportGrouping::clients,
                              ReportPeriods::range(ReportPeriod::custom, now, localTime(2025, 1, 2, 23, 50),
                                                   localTime(2025, 1, 9, 0, 5))),
            QStringLiteral("Report-Clients-2025-01-02-to-2025-01-09.csv"));
    }

    // What the screen shows for a total and its rows.
    void tilesAndCells() {
        Settings settings;
        ReportRow total;
        total.hours = 3;
        total.billableHours = 1;
        total.expenses = 150;
        total.invoiced = 120;
        // 120 invoiced less 150 spent is -30, and -30 / 120 is a margin of -25 %. The minus sign
        // goes in front of the currency sign.
        QList<Reports::Tile> tiles = Reports::tiles(total, settings);
        QCOMPARE(textsOf(tiles, &Reports::Tile::title),
                 (QStringList{"Hours", "Expenses", "Invoiced (ex VAT)", "Profit"}));
        QCOMPARE(textsOf(tiles, &Reports::Tile::value),
                 (QStringList{"3h 00m", "£150.00", "£120.00", "-£30.00"}));
        QCOMPARE(tiles[0].subtitle, QStringLiteral("1h 00m billable"));
        QCOMPARE(tiles[3].subtitle, QStringLiteral("-25% margin"));
        QVERIFY(tiles[3].negative);
        // 1 of 3 hours is 33.3 %, shown as a whole number.
        QCOMPARE(Reports::billableText(total), QStringLiteral("33%"));
        QCOMPARE(Reports::marginText(total), QStringLiteral("-25%"));

        // 2 of 3 hours is 66.7 % and rounds up to 67 %, so the share is rounded and not cut off.
        total.billableHours = 2;
        total.expenses = 0;
        total.invoiced = 0;
        tiles = Reports::tiles(total, settings);
        // A profit of zero is still shown as an amount and does not count as negative. The margin
        // has no value, because it would divide by the zero invoiced, and the subtitle gives the
        // reason instead.
        QCOMPARE(tiles[3].value, QStringLiteral("£0.00"));
        QCOMPARE(tiles[3].subtitle, QStringLiteral("Nothing invoiced in this period"));
        QVERIFY(!tiles[3].negative);
        QCOMPARE(Reports::billableText(total), QStringLiteral("67%"));
        QCOMPARE(Reports::marginText(total), std::nullopt);
        QCOMPARE(Reports::marginMissingReason(total),
                 QStringLiteral("No invoices sent in this period, so there's no margin yet"));

        // Nothing is invoiced in the home currency and 40 in euros. From here on the profit is
        // unknown instead of zero.
        total.invoicedElsewhere.insert(QStringLiteral("EUR"), 40);
        tiles = Reports::tiles(total, settings);
        QCOMPARE(tiles[2].extra, QStringLiteral("+ €40.00 EUR"));
        // An en dash stands for a profit that can't be given, where the same tile showed £0.00 a
        // moment ago.
        QCOMPARE(tiles[3].value, QStringLiteral("\u2013"));
        QCOMPARE(tiles[3].subtitle, QStringLiteral("Invoices are in more than one currency"));
        // With no home amount the foreign one stands alone, with neither a leading £0.00 nor the
        // plus sign the tile puts before it.
        QCOMPARE(Reports::invoicedText(total, settings.currencyCode), QStringLiteral("€40.00 EUR"));
        QCOMPARE(Reports::profitText(total, settings.currencyCode), std::nullopt);
        // The home amount is still zero, so both reasons would fit; the one about currencies comes
        // first.
        QCOMPARE(Reports::marginMissingReason(total),
                 QStringLiteral("Some invoices are in another currency, so there's no margin"));
        // Only the end of the note is compared, so its beginning can be reworded without touching
        // this test.
        QVERIFY(
            Reports::note(QStringLiteral("VAT"), true)
                .endsWith(QStringLiteral("minus expenses. Profit isn't shown where invoices are in another "
                                         "currency, as amounts aren't converted.")));

        // With no hours at all the billable share would divide by zero, so a dash is shown instead
        // of 0 %.
        ReportRow idle;
        QCOMPARE(Reports::billableText(idle), QStringLiteral("\u2013"));
    }
};

TAMREL_TEST(ReportsTest)

} // namespace ReportsTestFile
#include "ReportsTest.moc"
