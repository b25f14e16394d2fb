/*
 * Checks that the gap between two moments is counted in local calendar days rather than in hours,
 * and how that count picks one segment from a list of choices.
 */
#include "TestSupport.h"

#include "ui/core/DaysSegments.h"

#include <QTest>

namespace DaysSegmentsTestFile {

class DaysSegmentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsCalendarDays_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("days");
        // Only two hours apart, but midnight lies between them, so the count is 1. The next row
        // spans 22 hours within one date and counts 0.
        QTest::newRow("23:00 to 01:00 next day")
            << localTime(2026, 3, 4, 23).toUTC() << localTime(2026, 3, 5, 1).toUTC() << 1;
        QTest::newRow("same day") << localTime(2026, 3, 4, 1).toUTC() << localTime(2026, 3, 4, 23).toUTC()
                                  << 0;
        QTest::newRow("backwards") << localTime(2026, 3, 14, 9).toUTC() << localTime(2026, 3, 4, 9).toUTC()
                                   << -10;
        // Where clocks go forward on 29 March 2026, only 47 hours pass here; dividing by 24 and
        // dropping the rest would give 1.
        QTest::newRow("over the spring change")
            << localTime(2026, 3, 28, 0, 30).toUTC() << localTime(2026, 3, 30, 0, 30).toUTC() << 2;
        QTest::newRow("invalid") << QDateTime() << localTime(2026, 3, 4, 9).toUTC() << 0;
    }
    void countsCalendarDays() {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, days);
        QCOMPARE(DaysSegments::days(from, to), days);
    }

    void segmentsAreDistinctAscendingAndMatchTheSpan() {
        const QList<int> choices{30, 7, 14, 14};
        QCOMPARE(DaysSegments::options(choices), QList<int>({7, 14, 30}));
        QCOMPARE(DaysSegments::label(14), QStringLiteral("14 days"));
        QCOMPARE(DaysSegments::label(1), QStringLiteral("1 day"));
        const QDateTime issue = localTime(2026, 3, 4, 15, 30).toUTC();
        // Ten days is not among the choices, so nothing is selected. The next check ends 14 dates
        // later, although less than 14 times 24 hours have passed.
        QCOMPARE(DaysSegments::selected(choices, issue, localTime(2026, 3, 14, 9).toUTC()), std::nullopt);
        QCOMPARE(DaysSegments::selected(choices, issue, localTime(2026, 3, 18, 0, 10).toUTC()),
                 std::optional<int>(14));
    }

    void endDateKeepsTheTimeOfDay() {
        // 30 days from 4 March crosses the clock change: still 15:30 local.
        const QDateTime end = DaysSegments::endDate(localTime(2026, 3, 4, 15, 30).toUTC(), 30);
        QCOMPARE(end.toLocalTime(), QDateTime(QDate(2026, 4, 3), QTime(15, 30), Qt::LocalTime));
    }
};

TAMREL_TEST(DaysSegmentsTest)

} // namespace DaysSegmentsTestFile
#include "DaysSegmentsTest.moc"
