/*
 * Checks how a named period or a custom pair of dates becomes a range of local time, and how
 * period and grouping labels are read back. A range starts at the first moment of its first day
 * and ends at the first moment of the day after its last, so the end itself is outside. The
 * expected limits are written out by hand instead of being derived by the code under test.
 * Daylight saving gets cases of its own, because there a day is not 24 hours long or has no
 * midnight.
 */
#include "LocaleScope.h"
#include "TestSupport.h"

#include "reports/core/ReportPeriod.h"

#include <QTest>

namespace ReportPeriodTestFile {

// Local midnight of a day, written out by hand.
QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

// The period tests pass the present moment in as an argument, so they need no fixed clock.
class ReportPeriodTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ranges_data() {
        QTest::addColumn<ReportPeriod>("period");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        const QDateTime lastMinute = localTime(2025, 3, 31, 23, 59);
        const QDateTime newYear = localTime(2025, 1, 1, 0, 30);
        // Given to the rows that are not custom: dates from 2019 would show up at once in the
        // result if a named period used them.
        const QDateTime ignoredA = localTime(2019, 6, 6);
        const QDateTime ignoredB = localTime(2019, 6, 9);
        QTest::newRow("this month, last minute of March")
            << ReportPeriod::thisMonth << lastMinute << ignoredA << ignoredB << midnight(2025, 3, 1)
            << midnight(2025, 4, 1);
        QTest::newRow("this quarter") << ReportPeriod::thisQuarter << lastMinute << ignoredA << ignoredB
                                      << midnight(2025, 1, 1) << midnight(2025, 4, 1);
        // From 31 March 2025 the current quarter begins on 1 January, so the one before it runs
        // from 1 October 2024 and the year has to change with it.
        QTest::newRow("last quarter crosses the year")
            << ReportPeriod::lastQuarter << lastMinute << ignoredA << ignoredB << midnight(2024, 10, 1)
            << midnight(2025, 1, 1);
        // Half an hour into January, the previous month is December of the year before.
        QTest::newRow("last month on New Year's day")
            << ReportPeriod::lastMonth << newYear << ignoredA << ignoredB << midnight(2024, 12, 1)
            << midnight(2025, 1, 1);
        QTest::newRow("last year") << ReportPeriod::lastYear << newYear << ignoredA << ignoredB
                                   << midnight(2024, 1, 1) << midnight(2025, 1, 1);
        QTest::newRow("this year") << ReportPeriod::thisYear << lastMinute << ignoredA << ignoredB
                                   << midnight(2025, 1, 1) << midnight(2026, 1, 1);
        // 2024 is a leap year, so this range must take in 29 February.
        QTest::newRow("February ends on 1 March")
            << ReportPeriod::thisMonth << localTime(2024, 2, 10) << ignoredA << ignoredB
            << midnight(2024, 2, 1) << midnight(2024, 3, 1);
        QTest::newRow("last month from March is January's 31 days")
            << ReportPeriod::lastMonth << localTime(2025, 2, 28) << ignoredA << ignoredB
            << midnight(2025, 1, 1) << midnight(2025, 2, 1);
        // The from time, 18:00, is later than the to time, 06:00, yet the whole of 7 May is
        // covered because only the days count.
        QTest::newRow("custom, one day, times ignored")
            << ReportPeriod::custom << lastMinute << localTime(2025, 5, 7, 18) << localTime(2025, 5, 7, 6)
            << midnight(2025, 5, 7) << midnight(2025, 5, 8);
        // Where the clocks go forward on 30 March, as in London, these two days last 47 hours.
        // Adding 48 hours to the start would end at 01:00 on 31 March; counting calendar days ends
        // at midnight.
        QTest::newRow("custom across the spring change")
            << ReportPeriod::custom << lastMinute << localTime(2025, 3, 29) << localTime(2025, 3, 30)
            << midnight(2025, 3, 29) << midnight(2025, 3, 31);
        // The end is the day after "to", 8 May, which is also the start, so nothing fits between
        // them.
        QTest::newRow("custom reversed by a day is empty")
            << ReportPeriod::custom << lastMinute << localTime(2025, 5, 8) << localTime(2025, 5, 7)
            << midnight(2025, 5, 8) << midnight(2025, 5, 8);
        // The dates are not swapped: the start stays on 20 May and the end falls on 8 May, before
        // it.
        QTest::newRow("custom reversed by more keeps its order")
            << ReportPeriod::custom << lastMinute << localTime(2025, 5, 20) << localTime(2025, 5, 7)
            << midnight(2025, 5, 20) << midnight(2025, 5, 8);
    }
    void ranges() {
        QFETCH(ReportPeriod, period);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const ReportRange range = ReportPeriods::range(period, now, from, to);
        QTEST(range.start, "start");
        QTEST(range.end, "end");
    }

    // A reversed custom range holds nothing, not even the days it names.
    void reversedHoldsNothing() {
        // The invalid present moment shows that a custom range does without one.
        const ReportRange range = ReportPeriods::range(ReportPeriod::custom, QDateTime(),
                                                       localTime(2025, 5, 20), localTime(2025, 5, 7));
        // The range runs from 20 May to 8 May. The first date is before the end but also before
        // the start, the last is past the start but also past the end, and the middle one meets
        // neither limit.
        for (const QDateTime& date : {localTime(2025, 5, 7), localTime(2025, 5, 12), localTime(2025, 5, 20)})
            QVERIFY(!range.contains(date));
    }

    // Where the clock skips midnight the day starts at the first hour there is.
    void aDayWithoutMidnight() {
        // Chile puts its clocks forward at midnight on 7 September 2025, so local time there goes
        // from 23:59 to 01:00. The scope must come before the dates below, which are read in the
        // local zone.
        const ZoneScope santiago("America/Santiago");
        const QDateTime noon = QDateTime(QDate(2025, 9, 7), QTime(12, 0), Qt::LocalTime);
        const ReportRange day = ReportPeriods::range(ReportPeriod::custom, noon, noon, noon);
        QVERIFY(day.start.isValid());
        QCOMPARE(day.start, QDateTime(QDate(2025, 9, 7), QTime(1, 0), Qt::LocalTime));
        QCOMPARE(day.end, QDateTime(QDate(2025, 9, 8), QTime(0, 0), Qt::LocalTime));
        const ReportRange month = ReportPeriods::range(ReportPeriod::thisMonth, noon, {}, {});
        QCOMPARE(month.firstDay(), QDate(2025, 9, 1));
        // The range ends at the start of 1 October, so its last day is the one before that.
        QCOMPARE(month.lastDay(), QDate(2025, 9, 30));
    }

    // The label doubles as the raw value, so changing a label's wording also changes what
    // fromRaw() accepts. The match is exact: another case or a trailing space gives no period.
    void labels() {
        QStringList labels;
        for (ReportPeriod period : ReportPeriods::allCases()) {
            labels << ReportPeriods::label(period);
            QCOMPARE(ReportPeriods::fromRaw(labels.last()), period);
        }
        QCOMPARE(labels, (QStringList{"This month", "Last month", "This quarter", "Last quarter", "This year",
                                      "Last year", "Custom"}));
        QCOMPARE(ReportPeriods::fromRaw(QStringLiteral("this month")), std::nullopt);
        QCOMPARE(ReportPeriods::fromRaw(QStringLiteral("This month ")), std::nullopt);
        QCOMPARE(ReportGroupings::heading(ReportGrouping::projects), QStringLiteral("Project"));
        QCOMPARE(ReportGroupings::heading(ReportGrouping::clients), QStringLiteral("Client"));
        QCOMPARE(ReportGroupings::fromRaw(QStringLiteral("Clients")), ReportGrouping::clients);
        QCOMPARE(ReportGroupings::fromRaw(QStringLiteral("clients")), std::nullopt);
    }
};

TAMREL_TEST(ReportPeriodTest)

} // namespace ReportPeriodTestFile
#include "ReportPeriodTest.moc"
