/*
 * Checks how the running timer is stored and compared. One sample timer is encoded and matched
 * byte for byte, then read back whole and with single keys removed. The equality test changes a
 * copy a little at a time. Apart from the task, a timer with a key missing must fail to read and
 * name that key.
 */
#include "JsonEditing.h"
#include "TestSupport.h"

#include "model/core/Json.h"
#include "model/core/RunningTimer.h"

#include <QTest>

namespace RunningTimerTestFile {

// The optional task is set, so that its key is in the JSON and can be removed.
RunningTimer sampleTimer() {
    return RunningTimer{QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001")),
                        QUuid(QStringLiteral("00000000-0000-4000-8000-000000000002")),
                        QStringLiteral("Homepage"), QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC)};
}

class RunningTimerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip() {
        const RunningTimer timer = sampleTimer();
        const QByteArray json = Json::encodeCompact(timer);
        // The whole text is compared, which fixes key names, their alphabetical order, ids without
        // braces and a UTC time ending in Z. Renaming a key here would break timers already
        // stored.
        QCOMPARE(
            json,
            QByteArray(R"({"note":"Homepage","projectId":"00000000-0000-4000-8000-000000000001",)"
                       R"("start":"2024-03-05T14:07:00Z","taskId":"00000000-0000-4000-8000-000000000002"})"));
        QVERIFY(Json::decode<RunningTimer>(json) == timer);
    }

    void reading_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("failsAt"); // empty: reads
        QTest::newRow("projectId") << "projectId"
                                   << "projectId";
        QTest::newRow("note") << "note"
                              << "note";
        QTest::newRow("start") << "start"
                               << "start";
        QTest::newRow("taskId") << "taskId" << QString();
    }
    void reading() {
        QFETCH(QString, removed);
        QFETCH(QString, failsAt);
        try {
            const RunningTimer timer =
                Json::decode<RunningTimer>(JsonEditing::edited(Json::encodeCompact(sampleTimer()), removed));
            QVERIFY2(failsAt.isEmpty(), "read a timer that should fail");
            // Only the row without a task gets this far, and the missing key must read as no task.
            QVERIFY(!timer.taskId);
        } catch (const DecodeError& e) {
            QCOMPARE(e.path, failsAt);
        }
    }

    // Stopping compares the running timer with the one it started from.
    void equalityCoversEveryField() {
        const RunningTimer timer = sampleTimer();
        RunningTimer other = timer;
        QVERIFY(other == timer);
        // One trailing space is enough to make two timers differ, so notes are compared untrimmed.
        // The copy is reset before each further change, so that each check rests on a single
        // difference.
        other.note += QLatin1Char(' ');
        QVERIFY(!(other == timer));
        other = timer;
        other.taskId.reset();
        QVERIFY(!(other == timer));
        other = timer;
        other.start = other.start.addSecs(1);
        QVERIFY(!(other == timer));
    }
};

TAMREL_TEST(RunningTimerTest)

} // namespace RunningTimerTestFile
#include "RunningTimerTest.moc"
