/*
 * Checks two calendar rules: moving a date by whole days, and telling whether a date lies on a day
 * before today. Both work by the local calendar even when given UTC, so the rows are built in
 * local time and some are given in UTC. The past-day test fixes the clock first, and cleanup
 * clears it.
 */
#include "TestSupport.h"

#include "model/Clock.h"
#include "model/DayRules.h"

#include <QTest>

namespace {
QDateTime local(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}
} // namespace

class DayRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row, so the time fixed by isPastDay doesn't outlive it.
    void cleanup() { Clock::setNow(std::nullopt); }

    void adding_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("zero") << local(2024, 5, 10, 9, 30) << 0 << local(2024, 5, 10, 9, 30);
        QTest::newRow("day before, same time") << local(2024, 5, 10, 9, 30) << -1 << local(2024, 5, 9, 9, 30);
        QTest::newRow("into the next month") << local(2024, 1, 31, 12, 0) << 1 << local(2024, 2, 1, 12, 0);
        QTest::newRow("into the next year") << local(2024, 12, 31, 8, 0) << 1 << local(2025, 1, 1, 8, 0);
        QTest::newRow("leap day") << local(2024, 2, 28, 8, 0) << 1 << local(2024, 2, 29, 8, 0);
        // February 2024 has 29 days: 29 days back from 1 March is 1 February, and one more is 31
        // January.
        QTest::newRow("back over a month") << local(2024, 3, 1, 8, 0) << -30 << local(2024, 1, 31, 8, 0);
        // A local day is 23 hours long here; the time of day stays.
        QTest::newRow("over the spring clock change")
            << local(2024, 3, 30, 12, 0) << 1 << local(2024, 3, 31, 12, 0);
    }
    void adding() {
        QFETCH(QDateTime, date);
        QFETCH(int, days);
        QFETCH(QDateTime, expected);
        QCOMPARE(DayRules::adding(date, days), expected);
        // Stored dates are UTC: the answer is too, and the local time of day still stays.
        const QDateTime moved = DayRules::adding(date.toUTC(), days);
        // QDateTime compares instants whatever the time spec, so the spec needs a check of its
        // own.
        QCOMPARE(moved.timeSpec(), Qt::UTC);
        QCOMPARE(moved.toLocalTime(), expected);
    }

    // An invalid date stays invalid instead of turning into a real one.
    void addingToAnInvalidDate() { QVERIFY(!DayRules::adding(QDateTime(), 3).isValid()); }

    void isPastDay_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("past");
        QTest::newRow("start of today") << local(2024, 6, 15, 0, 0) << false;
        // Now is 10:00 on the 15th. 09:59 is earlier, yet not past, because days are compared and
        // not times.
        QTest::newRow("earlier today") << local(2024, 6, 15, 9, 59) << false;
        QTest::newRow("later today") << local(2024, 6, 15, 23, 59) << false;
        // Only ten hours and a minute before now, but on the previous day, so it counts as past.
        QTest::newRow("yesterday late") << local(2024, 6, 14, 23, 59) << true;
        QTest::newRow("yesterday early") << local(2024, 6, 14, 0, 0) << true;
        QTest::newRow("tomorrow") << local(2024, 6, 16, 0, 0) << false;
        // 23:30 UTC on the 14th is already the 15th on the local calendar.
        QTest::newRow("UTC yesterday, local today")
            << QDateTime(QDate(2024, 6, 14), QTime(23, 30), Qt::UTC) << false;
        // An invalid date counts as not past.
        QTest::newRow("invalid") << QDateTime() << false;
    }
    void isPastDay() {
        QFETCH(QDateTime, date);
        QFETCH(bool, past);
        Clock::setNow(local(2024, 6, 15, 10, 0));
        QCOMPARE(DayRules::isPastDay(date), past);
    }
};

TAMREL_TEST(DayRulesTest)
#include "DayRulesTest.moc"
