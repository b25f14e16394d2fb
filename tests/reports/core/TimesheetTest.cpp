/*
 * Checks how a span and an anchor date become a run of columns, how project hours are sorted into
 * them, and how the result reads as text and CSV. Small builders make projects and periods, which
 * the tests pass to Timesheet::build or ask directly for columns, titles and steps. Qt Test pairs
 * a slot with the slot of the same name ending in _data and runs it once per row, so expected
 * values often sit in the rows. Dates are in local time, so the instant they stand for depends on
 * the zone in force.
 */
#include "LocaleScope.h"
#include "TestSupport.h"

#include "model/core/Database.h"
#include "reports/core/Timesheet.h"

#include <QTest>

namespace TimesheetTestFile {

// Local time is resolved against the current zone, so the same call gives a different instant
// inside a ZoneScope.
QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// Each pair holds the date first and the hours second, the reverse of the order TimeEntry::create
// takes. Left out, the client and number stay unset, which the sheet shows as "No client" and a
// bare name.
Project worked(const QString& name, const QList<std::pair<QDateTime, double>>& entries,
               std::optional<QUuid> client = std::nullopt, std::optional<QString> number = std::nullopt) {
    Project p = Project::create(name, client);
    p.number = number;
    for (const auto& [date, hours] : entries)
        p.timeEntries.append(TimeEntry::create(hours, QString(), false, date));
    return p;
}

// Two projects in the week of Monday 2 March 2026 (and the Monday after it).
Database weekWorkspace() {
    Database db;
    Client acme = Client::create(QStringLiteral("Acme"));
    db.clients = {acme};
    // The entries sit on the week's edges: 23:59 on Sunday 8 March still counts in the first week,
    // while midnight on the 9th opens the next. The week therefore holds 1.25 + 1/3 + 2 hours, and
    // March as a whole 5 more.
    db.projects = {
        worked(QStringLiteral("Site"), {{localTime(2026, 3, 2, 9), 1.25}, {localTime(2026, 3, 4), 1.0 / 3}},
               acme.id, QStringLiteral("P-0001")),
        worked(QStringLiteral("apple"), {{localTime(2026, 3, 8, 23, 59), 2}, {midnight(2026, 3, 9), 5}})};
    return db;
}

// The anchor may be any moment within the period; it need not be the period's start.
TimesheetPeriod period(TimesheetSpan span, const QDateTime& anchor) {
    TimesheetPeriod p;
    p.span = span;
    p.anchor = anchor;
    return p;
}

class TimesheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "last" is the end of the final column, which is exclusive: the midnight that opens the next
    // period.
    void columnsOfPeriods_data() {
        QTest::addColumn<TimesheetSpan>("span");
        QTest::addColumn<QDateTime>("anchor");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("last");
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("week") << TimesheetSpan::week << localTime(2026, 3, 4) << gb
                              << QStringList{"Mon 2", "Tue 3", "Wed 4", "Thu 5", "Fri 6", "Sat 7", "Sun 8"}
                              << midnight(2026, 3, 2) << midnight(2026, 3, 9);
        // Weeks run from Monday whatever the locale says. Taking the first weekday from a US
        // locale would put Sunday 8 March at the start of the following week.
        QTest::newRow("week from its Sunday, Sunday-first locale")
            << TimesheetSpan::week << localTime(2026, 3, 8, 23, 59)
            << QLocale(QLocale::English, QLocale::UnitedStates)
            << QStringList{"Mon 2", "Tue 3", "Wed 4", "Thu 5", "Fri 6", "Sat 7", "Sun 8"}
            << midnight(2026, 3, 2) << midnight(2026, 3, 9);
        QTest::newRow("February 2021 starts on a Monday: 4 weeks")
            << TimesheetSpan::month << localTime(2021, 2, 14) << gb
            << QStringList{"1–7 Feb", "8–14 Feb", "15–21 Feb", "22–28 Feb"} << midnight(2021, 2, 1)
            << midnight(2021, 3, 1);
        // Weeks are clipped to the month, so the outer columns can be short: 1 day, four full
        // weeks, then 2 days make 31.
        QTest::newRow("March 2020 starts on a Sunday: 6 weeks")
            << TimesheetSpan::month << localTime(2020, 3, 31) << gb
            << QStringList{"1 Mar", "2–8 Mar", "9–15 Mar", "16–22 Mar", "23–29 Mar", "30–31 Mar"}
            << midnight(2020, 3, 1) << midnight(2020, 4, 1);
        // 1 March 2025 is a Saturday, so the month opens with a two-day column and closes with a
        // single day, whose label has no range.
        QTest::newRow("March 2025 ends on a Monday")
            << TimesheetSpan::month << localTime(2025, 3, 1) << gb
            << QStringList{"1–2 Mar", "3–9 Mar", "10–16 Mar", "17–23 Mar", "24–30 Mar", "31 Mar"}
            << midnight(2025, 3, 1) << midnight(2025, 4, 1);
    }
    void columnsOfPeriods() {
        QFETCH(TimesheetSpan, span);
        QFETCH(QDateTime, anchor);
        QFETCH(QLocale, locale);
        QFETCH(QStringList, labels);
        const QList<TimesheetColumn> columns = period(span, anchor).columns(locale);
        QCOMPARE(textsOf(columns, &TimesheetColumn::label), labels);
        QTEST(columns.first().start, "first");
        QTEST(columns.last().end, "last");
        // Each column must start exactly where the one before ended. Together with the first start
        // and last end checked above, this rules out gaps and overlaps, so no entry can be missed
        // or counted twice.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns[i].id, int(i));
            if (i > 0)
                QCOMPARE(columns[i].start, columns[i - 1].end);
        }
    }

    // The spring change: Sunday 30 March 2025 is a column of 23 hours, midnight to midnight.
    void daysRunMidnightToMidnight() {
        // Index 6 is the Sunday, as the week starts on Monday 24 March. secsTo counts elapsed
        // time, so adding 86400 seconds per day would overshoot midnight here. The 23 hours hold
        // only where the local zone changes its clocks that night.
        const QList<TimesheetColumn> columns =
            period(TimesheetSpan::week, localTime(2025, 3, 26)).columns(QLocale());
        QCOMPARE(columns[6].start, midnight(2025, 3, 30));
        QCOMPARE(columns[6].end, midnight(2025, 3, 31));
        QCOMPARE(columns[6].start.secsTo(columns[6].end), 23 * 3600);
    }

    // Ordered by plain name, letter case aside and ties kept in workspace order; a zero-hour entry
    // lists its project, one at the period's end does not.
    void linesByNameCaseInsensitive() {
        Database db;
        const QDateTime inside = localTime(2026, 3, 4);
        // "Z-9 Site" must sort under S, because the number is shown but does not take part in the
        // order. "Site" and "site" compare equal and keep the order they have here. "Outside" has
        // one entry on the exclusive end and one the day before the start, so it gets no row.
        db.projects = {
            worked(QStringLiteral("Site"), {{inside, 1}}, std::nullopt, QStringLiteral("Z-9")),
            worked(QStringLiteral("Zero"), {{inside, 0}}),
            worked(QStringLiteral("Outside"), {{midnight(2026, 3, 9), 4}, {midnight(2026, 3, 1), 4}}),
            worked(QStringLiteral("site"), {{inside, 2}}),
            worked(QStringLiteral("Banana"), {{inside, 3}}),
            worked(QStringLiteral("apple"), {{midnight(2026, 3, 2), 4}})};
        const Timesheet sheet = Timesheet::build(db, period(TimesheetSpan::week, inside), QLocale());
        QCOMPARE(textsOf(sheet.rows, &TimesheetRow::name),
                 (QStringList{"apple", "Banana", "Z-9 Site", "site", "Zero"}));
        // An entry at exactly the opening midnight counts in the first column: the start is
        // inclusive, the end is not.
        QCOMPARE(sheet.rows[0].days, (QList<double>{4, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(sheet.rows[4].days, (QList<double>(7, 0.0)));
        QCOMPARE(sheet.rows[4].client, QStringLiteral("No client"));
        // Wednesday adds up the projects with entries that day: 1 + 0 + 2 + 3 = 6. With apple's 4
        // on Monday the period comes to 10.
        QCOMPARE(sheet.totalRow.days, (QList<double>{4, 0, 6, 0, 0, 0, 0}));
        QCOMPARE(sheet.periodTotal(), 10.0);
    }

    void nothingInThePeriod() {
        const Timesheet sheet =
            Timesheet::build(weekWorkspace(), period(TimesheetSpan::month, localTime(2026, 5, 5)), QLocale());
        QVERIFY(sheet.rows.isEmpty());
        // The total row keeps one zero per column even with no project rows, so code that walks
        // the columns can index it. May 2026 has five.
        QCOMPARE(sheet.totalRow.days, (QList<double>(sheet.columns.size(), 0.0)));
        QCOMPARE(sheet.footer(), QStringLiteral("Total for the month: 0h 00m"));
        QCOMPARE(sheet.emptyTitle(), QStringLiteral("No time logged this month"));
        QCOMPARE(sheet.emptyDescription(),
                 QStringLiteral("Choose another month, or log time with the + button."));
    }

    // Hours with two decimals and a full stop whatever the C locale, headings in the user's locale.
    void csvAgainstGoldenFiles_data() {
        // Every row is compared with the same golden files, so neither the zone nor the C locale
        // may alter a byte. Under de_DE the C library writes 1.25 as 1,25, and that comma would
        // split a CSV field.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("cLocale");
        QTest::newRow("London, C") << QByteArray("Europe/London") << QByteArray("C");
        QTest::newRow("Auckland, de_DE") << QByteArray("Pacific/Auckland") << QByteArray("de_DE.UTF-8");
        QTest::newRow("Los Angeles, de_DE") << QByteArray("America/Los_Angeles") << QByteArray("de_DE.UTF-8");
    }
    void csvAgainstGoldenFiles() {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, cLocale);
        // The zone has to be set before weekWorkspace() runs, because its entries are built in
        // local time. Built earlier, they could land on other days once the zone changed.
        const ZoneScope zoneScope(zone);
        const LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedKingdom), cLocale.constData());
        // Setting a C locale fails where the system lacks it. Without this check the row would run
        // under another locale and could pass without testing the decimal comma.
        QVERIFY(locale.cLocaleSet());
        const Database db = weekWorkspace();
        // A valid date string settles the period, so the current time can be a null QDateTime
        // here.
        const TimesheetPeriod week =
            TimesheetPeriod::initial(std::nullopt, QStringLiteral("2026-03-04"), QDateTime());
        const Timesheet weekSheet = Timesheet::build(db, week, QLocale());
        QCOMPARE(weekSheet.csv(QLocale()).toUtf8(),
                 readFile(fixturePath(QStringLiteral("reports/timesheet-week.csv"))));
        // The name carries the Monday of the week, not the 4 March asked for; the month's file
        // below needs only year and month.
        QCOMPARE(weekSheet.fileName(), QStringLiteral("Timesheet-2026-03-02.csv"));

        const TimesheetPeriod month =
            TimesheetPeriod::initial(QStringLiteral("month"), QStringLiteral("2026-03-04"), QDateTime());
        const Timesheet monthSheet = Timesheet::build(db, month, QLocale());
        QCOMPARE(monthSheet.csv(QLocale()).toUtf8(),
                 readFile(fixturePath(QStringLiteral("reports/timesheet-month.csv"))));
        QCOMPARE(monthSheet.fileName(), QStringLiteral("Timesheet-2026-03.csv"));
    }

    void startsFromTheEnvironment_data() {
        QTest::addColumn<std::optional<QString>>("span");
        QTest::addColumn<std::optional<QString>>("week");
        QTest::addColumn<TimesheetSpan>("expectedSpan");
        QTest::addColumn<QDateTime>("start");
        using T = std::optional<QString>;
        // The current time used by the test is Wednesday 11 June 2025, so falling back to it gives
        // Monday 9 June for a week and 1 June for a month.
        QTest::newRow("nothing set: this week") << T() << T() << TimesheetSpan::week << midnight(2025, 6, 9);
        QTest::newRow("month") << T("month") << T() << TimesheetSpan::month << midnight(2025, 6, 1);
        // The span is matched with letter case, and an unknown word falls back to the week.
        QTest::newRow("Month is not month")
            << T("Month") << T() << TimesheetSpan::week << midnight(2025, 6, 9);
        QTest::newRow("a Wednesday shows its week")
            << T() << T("2026-03-04") << TimesheetSpan::week << midnight(2026, 3, 2);
        QTest::newRow("its month") << T("month") << T("2026-03-04") << TimesheetSpan::month
                                   << midnight(2026, 3, 1);
        // Text that can't be read as a date falls back to the current time instead of giving an
        // invalid period. The next row has the right form but names a day that doesn't exist, and
        // is treated the same.
        QTest::newRow("not a date") << T() << T("4 March") << TimesheetSpan::week << midnight(2025, 6, 9);
        QTest::newRow("no such day") << T() << T("2026-02-30") << TimesheetSpan::week << midnight(2025, 6, 9);
    }
    void startsFromTheEnvironment() {
        QFETCH(std::optional<QString>, span);
        QFETCH(std::optional<QString>, week);
        const TimesheetPeriod p = TimesheetPeriod::initial(span, week, localTime(2025, 6, 11, 15));
        QTEST(p.span, "expectedSpan");
        QTEST(p.start(), "start");
    }

    void steppingAndTheCurrentPeriod() {
        const QDateTime now = localTime(2026, 3, 31, 18);
        TimesheetPeriod month = period(TimesheetSpan::month, now);
        QVERIFY(month.showingCurrent(now));
        // Stepping moves the anchor to the start of the target period. Going back from 31 March
        // therefore gives 1 February, and a day the shorter month lacks never arises.
        month.step(-1);
        QCOMPARE(month.anchor, midnight(2026, 2, 1));
        QVERIFY(!month.showingCurrent(now));
        QCOMPARE(month.title(QLocale()), QStringLiteral("February 2026"));
        month.step(1);
        QVERIFY(month.showingCurrent(now));

        TimesheetPeriod week = period(TimesheetSpan::week, localTime(2026, 3, 4, 9));
        week.step(1);
        QCOMPARE(week.anchor, midnight(2026, 3, 9));
        QVERIFY(!week.showingCurrent(localTime(2026, 3, 4)));
        // The last minute of Sunday still belongs to the week that began on Monday 9 March.
        QVERIFY(week.showingCurrent(localTime(2026, 3, 15, 23, 59)));
        QCOMPARE(week.title(QLocale()), QStringLiteral("Week of 9 March 2026"));
        // Two weeks back from 9 March is 23 February, so one call can move several periods and
        // cross a month's end.
        week.step(-2);
        QCOMPARE(week.anchor, midnight(2026, 2, 23));
    }

    void cellTexts_data() {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        // The dash is for exactly zero. An entry of 0.001 hours is 3.6 seconds and reads "0h 00m",
        // so a cell with a little time in it differs from an empty one.
        QTest::newRow("zero is a dash") << 0.0 << "–";
        QTest::newRow("quarter hours") << 1.25 << "1h 15m";
        QTest::newRow("a third") << 1.0 / 3 << "0h 20m";
        QTest::newRow("under a minute still shows") << 0.001 << "0h 00m";
    }
    void cellTexts() {
        QFETCH(double, hours);
        QTEST(Timesheet::cell(hours), "text");
    }
};

TAMREL_TEST(TimesheetTest)

} // namespace TimesheetTestFile
#include "TimesheetTest.moc"
