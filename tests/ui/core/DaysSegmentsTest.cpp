#include "TestSupport.h"

#include "ui/core/DaysSegments.h"

#include <QTest>

namespace DaysSegmentsTestFile {

QDateTime localAt(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toUTC();
}

class DaysSegmentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsCalendarDays_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("days");
        QTest::newRow("23:00 to 01:00 next day") << localAt(2026, 3, 4, 23) << localAt(2026, 3, 5, 1) << 1;
        QTest::newRow("same day") << localAt(2026, 3, 4, 1) << localAt(2026, 3, 4, 23) << 0;
        QTest::newRow("backwards") << localAt(2026, 3, 14, 9) << localAt(2026, 3, 4, 9) << -10;
        QTest::newRow("over the spring change")
            << localAt(2026, 3, 28, 0, 30) << localAt(2026, 3, 30, 0, 30) << 2;
        QTest::newRow("invalid") << QDateTime() << localAt(2026, 3, 4, 9) << 0;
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
        QCOMPARE(DaysSegments::label(1), QStringLiteral("1 days"));
        const QDateTime issue = localAt(2026, 3, 4, 15, 30);
        QCOMPARE(DaysSegments::selected(choices, issue, localAt(2026, 3, 14, 9)), std::nullopt);
        QCOMPARE(DaysSegments::selected(choices, issue, localAt(2026, 3, 18, 0, 10)), std::optional<int>(14));
    }

    void endDateKeepsTheTimeOfDay() {
        // 30 days from 4 March crosses the clock change: still 15:30 local.
        const QDateTime end = DaysSegments::endDate(localAt(2026, 3, 4, 15, 30), 30);
        QCOMPARE(end.toLocalTime(), QDateTime(QDate(2026, 4, 3), QTime(15, 30), Qt::LocalTime));
    }
};

TAMREL_TEST(DaysSegmentsTest)

} // namespace DaysSegmentsTestFile
#include "DaysSegmentsTest.moc"
