/*
 * Pins down how timer lengths are written and read back. TimerText turns seconds into a running
 * clock and names the timer's project; LongTimer reads the hours typed for a timer that ran long,
 * within the length of the run, and writes such lengths out. The two directions differ in care:
 * display cuts off what doesn't fill a unit, while parsing refuses whatever isn't clearly a length
 * above zero.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "store/core/LongTimer.h"
#include "time/core/TimerText.h"

#include <QTest>

namespace TimerTextTestFile {

class TimerTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void elapsed_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00:00";
        QTest::newRow("59 s") << qint64(59) << "0:00:59";
        QTest::newRow("one minute") << qint64(60) << "0:01:00";
        QTest::newRow("95 s") << qint64(95) << "0:01:35";
        QTest::newRow("an hour less a second") << qint64(3599) << "0:59:59";
        // 97389 seconds. Hours run on past 24 instead of turning into days, and only minutes and
        // seconds are padded to two digits.
        QTest::newRow("past a day") << qint64(27 * 3600 + 3 * 60 + 9) << "27:03:09";
        QTest::newRow("many days") << qint64(250 * 3600 + 5) << "250:00:05";
    }
    void elapsed() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimerText::elapsed(seconds), text);
    }

    void elapsedSecondsDropTheFraction() {
        const QDateTime start(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
        // 59.999 seconds still count as 59; rounding would show the minute too early.
        QCOMPARE(TimerText::elapsedSeconds(start, start.addMSecs(59999)), qint64(59));
        QCOMPARE(TimerText::elapsedSeconds(start, start.addSecs(60)), qint64(60));
        // A clock set back never shows a negative time.
        QCOMPARE(TimerText::elapsedSeconds(start, start.addSecs(-30)), qint64(0));
    }

    void projectLine() {
        Database db;
        Project project = Project::create(QStringLiteral("Brand refresh"));
        db.projects = {project};
        RunningTimer timer{project.id, std::nullopt, QString(), QDateTime::currentDateTimeUtc()};
        QCOMPARE(TimerText::projectLine(timer, db), QStringLiteral("Brand refresh"));
        // The timer still holds the id of the removed project, so the line must cope with an id
        // that finds nothing.
        db.projects.clear();
        QCOMPARE(TimerText::projectLine(timer, db), QStringLiteral("No project"));
    }

    void longTimerParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("expected"); // -1: refused
        QTest::newRow("hours and minutes") << "7:30" << 9.0 << 7.5;
        QTest::newRow("spaces and tabs") << " \t7:30\t " << 9.0 << 7.5;
        QTest::newRow("decimal") << "7.25" << 9.0 << 7.25;
        QTest::newRow("decimal comma") << "7,25" << 9.0 << 7.25;
        QTest::newRow("zero hours") << "0:45" << 9.0 << 0.75;
        // 9:01 is about 9.017 hours, above the limit of 9 but by no more than a minute, so it is
        // accepted and cut to 9. The next row, 9:02, is past that allowance.
        QTest::newRow("within a minute over, capped") << "9:01" << 9.0 << 9.0;
        QTest::newRow("more than a minute over") << "9:02" << 9.0 << -1.0;
        QTest::newRow("minutes 60") << "7:60" << 9.0 << -1.0;
        QTest::newRow("negative minutes") << "7:-5" << 9.0 << -1.0;
        QTest::newRow("negative hours") << "-1:30" << 9.0 << -1.0;
        QTest::newRow("three pieces") << "1:2:3" << 9.0 << -1.0;
        QTest::newRow("empty minutes") << "7:" << 9.0 << -1.0;
        QTest::newRow("decimal minutes") << "7:3.5" << 9.0 << -1.0;
        QTest::newRow("zero") << "0" << 9.0 << -1.0;
        QTest::newRow("0:00") << "0:00" << 9.0 << -1.0;
        QTest::newRow("negative") << "-2" << 9.0 << -1.0;
        QTest::newRow("words") << "seven" << 9.0 << -1.0;
        QTest::newRow("empty") << "" << 9.0 << -1.0;
        // Number parsers commonly accept "inf" and "nan", so a successful conversion is not
        // enough. NaN also makes every ordering comparison false, so a test for "too small or too
        // large" would let it through.
        QTest::newRow("infinite") << "inf" << 9.0 << -1.0;
        QTest::newRow("not a number") << "nan" << 9.0 << -1.0;
        // A fifteen-hour run.
        QTest::newRow("15h: one minute over is capped") << "15:01" << 15.0 << 15.0;
        QTest::newRow("15h: two minutes over") << "15:02" << 15.0 << -1.0;
        QTest::newRow("15h: over the run") << "16" << 15.0 << -1.0;
        QTest::newRow("15h: zero") << "0" << 15.0 << -1.0;
        QTest::newRow("15h: minutes over 59") << "7:75" << 15.0 << -1.0;
        // One digit after the colon means minutes, not tens of minutes: 7:5 is 7h 05m, about
        // 7.083.
        QTest::newRow("15h: one-digit minutes") << "7:5" << 15.0 << 7 + 5.0 / 60;
        QTest::newRow("15h: empty hours") << ":30" << 15.0 << -1.0;
        QTest::newRow("15h: decimal comma") << "7,5" << 15.0 << 7.5;
        QTest::newRow("15h: exponent") << "1e1" << 15.0 << 10.0;
        // Spaces and tabs around the text are dropped, but a line break is not. QString::trimmed()
        // would remove it too and make this row fail.
        QTest::newRow("15h: line break is not trimmed") << "7.5\n" << 15.0 << -1.0;
        QTest::newRow("15h: line break after the minutes") << "7:30\n" << 15.0 << -1.0;
        QTest::newRow("15h: space inside") << "7 .5" << 15.0 << -1.0;
        QTest::newRow("15h: infinity spelled out") << "infinity" << 15.0 << -1.0;
        QTest::newRow("15h: too large for a double") << "1e400" << 15.0 << -1.0;
    }
    void longTimerParse() {
        QFETCH(QString, text);
        QFETCH(double, max);
        QFETCH(double, expected);
        const auto parsed = LongTimer::parse(text, max);
        if (expected < 0) {
            // value_or(0) gives the message a number without dereferencing an empty optional.
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        } else {
            QVERIFY(parsed);
            // QCOMPARE compares doubles with a small tolerance, so sums such as 7 + 5.0 / 60 need
            // not match to the last bit.
            QCOMPARE(*parsed, expected);
        }
    }

    void longTimerShown() {
        QCOMPARE(LongTimer::shown(8.2583), QStringLiteral("8:15"));
        QCOMPARE(LongTimer::shown(10), QStringLiteral("10:00"));
        // 0.999 of an hour is 59.94 minutes. Minutes are cut, not rounded, or this would read
        // 10:00.
        QCOMPARE(LongTimer::shown(9.999), QStringLiteral("9:59"));
        QCOMPARE(LongTimer::shown(9 + 20.0 / 60 + 40.0 / 3600), QStringLiteral("9:20"));
        // 5.0 / 60 has no exact binary form. Cutting a product that lands a hair below 545 minutes
        // would give 9:04, so this row guards the exact minute.
        QCOMPARE(LongTimer::shown(9 + 5.0 / 60), QStringLiteral("9:05"));
        QCOMPARE(LongTimer::message(QStringLiteral("Site"), 9 + 5.0 / 60),
                 QStringLiteral("Your timer for Site ran for 9h 05m"));
        QVERIFY(LongTimer::instruction(10).contains(QStringLiteral("up to the 10:00 the timer ran for.")));
    }
};

TAMREL_TEST(TimerTextTest)

} // namespace TimerTextTestFile
#include "TimerTextTest.moc"
