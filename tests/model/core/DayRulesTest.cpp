/*
 * Checks date arithmetic that follows the local calendar while stored dates are in UTC. adding()
 * moves a date by whole days and onDay() moves it to a given day, both keeping the local time of
 * day across clock changes; isPastDay() compares calendar days with a fixed current time. The
 * expected values are built with localTime(), so the rows about clock changes depend on the test's
 * local time zone having them on the dates used. Results are turned back to local time before they
 * are compared.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"

#include <QTest>

namespace DayRulesTestFile {

class DayRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this after each data row as well as after each plain test, so the time fixed by
    // isPastDay() cannot leak into another test.
    void cleanup() { Clock::setNow(std::nullopt); }

    void adding_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("zero") << localTime(2024, 5, 10, 9, 30) << 0 << localTime(2024, 5, 10, 9, 30);
        QTest::newRow("day before, same time")
            << localTime(2024, 5, 10, 9, 30) << -1 << localTime(2024, 5, 9, 9, 30);
        QTest::newRow("into the next month")
            << localTime(2024, 1, 31, 12, 0) << 1 << localTime(2024, 2, 1, 12, 0);
        QTest::newRow("into the next year")
            << localTime(2024, 12, 31, 8, 0) << 1 << localTime(2025, 1, 1, 8, 0);
        QTest::newRow("leap day") << localTime(2024, 2, 28, 8, 0) << 1 << localTime(2024, 2, 29, 8, 0);
        // February 2024 has 29 days, so 29 days back from 1 March is 1 February, and the 30th
        // lands on 31 January.
        QTest::newRow("back over a month")
            << localTime(2024, 3, 1, 8, 0) << -30 << localTime(2024, 1, 31, 8, 0);
        // A local day is 23 hours long here; the time of day stays.
        QTest::newRow("over the spring clock change")
            << localTime(2024, 3, 30, 12, 0) << 1 << localTime(2024, 3, 31, 12, 0);
    }
    void adding() {
        QFETCH(QDateTime, date);
        QFETCH(int, days);
        QFETCH(QDateTime, expected);
        QCOMPARE(DayRules::adding(date, days), expected);
        // Stored dates are UTC: the answer is too, and the local time of day still stays.
        const QDateTime moved = DayRules::adding(date.toUTC(), days);
        // The spec needs its own check, because dates in UTC and in local time compare equal when
        // they are the same instant.
        QCOMPARE(moved.timeSpec(), Qt::UTC);
        QCOMPARE(moved.toLocalTime(), expected);
    }

    // An invalid date stays invalid; adding days must not invent a date.
    void addingToAnInvalidDate() { QVERIFY(!DayRules::adding(QDateTime(), 3).isValid()); }

    void onDay_data() {
        QTest::addColumn<QDateTime>("stored");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("keeps the time of day")
            << localTime(2024, 5, 10, 9, 30) << QDate(2024, 6, 2) << localTime(2024, 6, 2, 9, 30);
        // With no stored time of day to keep, the result falls at local noon.
        QTest::newRow("no stored date: noon") << QDateTime() << QDate(2024, 6, 2) << localTime(2024, 6, 2, 12, 0);
        // 00:30 on the 15th here, 23:30 on the 14th in UTC: the local time of day is what stays.
        QTest::newRow("stored in UTC, a day apart locally")
            << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC) << QDate(2024, 6, 20)
            << localTime(2024, 6, 20, 0, 30);
        // 09:00 is 08:00 UTC in July but 09:00 UTC in December, so keeping the UTC time would move
        // the local time by an hour.
        QTest::newRow("from summer into winter time")
            << localTime(2024, 7, 1, 9, 0) << QDate(2024, 12, 1) << localTime(2024, 12, 1, 9, 0);
        // On 31 March 2024 the clocks here go from 01:00 to 02:00: 01:30 never happens.
        QTest::newRow("a time the clock skips")
            << localTime(2024, 3, 30, 1, 30) << QDate(2024, 3, 31) << localTime(2024, 3, 31, 2, 30);
        // 01:30 happens twice on this day; onDay() has to settle on the same one as localTime().
        QTest::newRow("the hour the clock repeats")
            << localTime(2024, 10, 26, 1, 30) << QDate(2024, 10, 27) << localTime(2024, 10, 27, 1, 30);
        // An invalid day means there is nothing to move to, so the stored date comes back as it
        // was.
        QTest::newRow("no day: unchanged")
            << localTime(2024, 5, 10, 9, 30) << QDate() << localTime(2024, 5, 10, 9, 30);
    }
    void onDay() {
        QFETCH(QDateTime, stored);
        QFETCH(QDate, day);
        QFETCH(QDateTime, expected);
        // A valid date goes in as UTC, the form in which dates are stored; the invalid one is
        // passed on untouched.
        const QDateTime moved = DayRules::onDay(stored.isValid() ? stored.toUTC() : stored, day);
        // UTC is demanded only of the rows that have a day to move to.
        QCOMPARE(moved.timeSpec(), day.isValid() ? Qt::UTC : moved.timeSpec());
        QCOMPARE(moved.toLocalTime(), expected);
        // Ties the result to the requested local day itself, not just to the expected column.
        if (day.isValid())
            QCOMPARE(moved.toLocalTime().date(), day);
    }

    void isPastDay_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("past");
        QTest::newRow("start of today") << localTime(2024, 6, 15, 0, 0) << false;
        // Before the fixed time of 10:00 but not past: the day counts, not the instant.
        QTest::newRow("earlier today") << localTime(2024, 6, 15, 9, 59) << false;
        QTest::newRow("later today") << localTime(2024, 6, 15, 23, 59) << false;
        QTest::newRow("yesterday late") << localTime(2024, 6, 14, 23, 59) << true;
        // Any time yesterday is past, from its first minute to its last.
        QTest::newRow("yesterday early") << localTime(2024, 6, 14, 0, 0) << true;
        QTest::newRow("tomorrow") << localTime(2024, 6, 16, 0, 0) << false;
        // 23:30 UTC on the 14th is already the 15th on the local calendar.
        QTest::newRow("UTC yesterday, local today")
            << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC) << false;
        // No date is never overdue.
        QTest::newRow("invalid") << QDateTime() << false;
    }
    void isPastDay() {
        QFETCH(QDateTime, date);
        QFETCH(bool, past);
        // Set anew for each row, since cleanup() clears it in between.
        Clock::setNow(localTime(2024, 6, 15, 10, 0));
        QCOMPARE(DayRules::isPastDay(date), past);
    }
};

TAMREL_TEST(DayRulesTest)

} // namespace DayRulesTestFile
#include "DayRulesTest.moc"
