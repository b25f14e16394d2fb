#include "SelfTestRuns.h"
#include "TestSupport.h"

#include "diagnostics/core/StudioTest.h"
#include "model/core/Clock.h"

#include <QTest>

namespace StudioTestAtInstantsTestFile {

// The studio self-test at instants where day rules tend to break, on a clock in Europe/London:
// each passes with the same checks as any other day.
class StudioTestAtInstantsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The test main sets the zone; summer time must be in force, or the instants say nothing.
        QCOMPARE(QDateTime(QDate(2027, 7, 1), QTime(12, 0), Qt::UTC).toLocalTime().offsetFromUtc(), 3600);
    }
    void cleanup() { Clock::setNow(std::nullopt); }

    void passesAtEveryInstant_data() {
        QTest::addColumn<QString>("instant"); // UTC
        QTest::newRow("31 January") << "2027-01-31T12:00:00Z";
        QTest::newRow("29 February 2028") << "2028-02-29T12:00:00Z";
        QTest::newRow("last Sunday of March, before the change") << "2027-03-28T00:30:00Z";
        QTest::newRow("last Sunday of March, after the change") << "2027-03-28T01:30:00Z";
        QTest::newRow("last Sunday of October, before the change") << "2027-10-31T00:30:00Z";
        QTest::newRow("last Sunday of October, after the change") << "2027-10-31T01:30:00Z";
        QTest::newRow("23:59:58 on New Year's Eve") << "2027-12-31T23:59:58Z";
        QTest::newRow("half past midnight in summer time, the day before in UTC") << "2027-06-30T23:30:00Z";
    }
    void passesAtEveryInstant() {
        QFETCH(QString, instant);
        const QDateTime now = QDateTime::fromString(instant, Qt::ISODate);
        QVERIFY(now.isValid());
        Clock::setNow(now);
        SelfTestRuns::Studio studio;
        QStringList lines;
        const int failures = StudioTest::run(
            studio.store, [&lines](const QString& line) { lines.append(line); },
            SelfTestRuns::throwAway(studio.dir));
        const QStringList problems =
            SelfTestRuns::differences(SelfTestRuns::expected(QStringLiteral("studio")),
                                      SelfTestRuns::named(lines, QStringLiteral("PASS: ")));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(lines.filter(QStringLiteral("FAIL: ")).join(QLatin1Char('\n')) +
                            QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
        QCOMPARE(failures, 0);
        QCOMPARE(lines.last(), QStringLiteral("STUDIO TEST: all passed"));
    }
};

TAMREL_TEST(StudioTestAtInstantsTest)

} // namespace StudioTestAtInstantsTestFile
#include "StudioTestAtInstantsTest.moc"
