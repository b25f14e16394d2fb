#include "ToolRun.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A tool a test runs while it goes on (xdotool typing into the program's window, a second launch)
// fails naming itself however it went wrong, and is never left running past its limit.
namespace ToolRunTestFile {

class ToolRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aRunEndsAsItsToolDid_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("eventsRun");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("failure");
        // Ends once the test's event loop has made the file $FLAG names.
        const QString waits = QStringLiteral("until [ -e \"$FLAG\" ]; do sleep 0.05; done");
        QTest::newRow("ends well") << "exit 0" << false << busyMachineMs << "";
        QTest::newRow("fails, events held")
            << "echo no display >&2; exit 1" << false << busyMachineMs
            << "sh -c 'echo no display >&2; exit 1' ended with status 1: no display";
        QTest::newRow("fails, events run")
            << "echo no display >&2; exit 1" << true << busyMachineMs
            << "sh -c 'echo no display >&2; exit 1' ended with status 1: no display";
        QTest::newRow("crashes") << "kill -KILL $$" << true << busyMachineMs
                                 << "sh -c 'kill -KILL $$' crashed";
        QTest::newRow("never ends, events held")
            << "exec sleep 600" << false << 2000 << "sh -c 'exec sleep 600' did not end within 2 s: killed";
        QTest::newRow("never ends, events run")
            << "exec sleep 600" << true << 2000 << "sh -c 'exec sleep 600' did not end within 2 s: killed";
        QTest::newRow("waits for the test, events run") << waits << true << busyMachineMs << "";
        QTest::newRow("waits for the test, events held")
            << waits << false << 2000
            << "sh -c 'until [ -e \"$FLAG\" ]; do sleep 0.05; done' did not end within 2 s: killed";
    }
    void aRunEndsAsItsToolDid() {
        QFETCH(QString, script);
        QFETCH(bool, eventsRun);
        QFETCH(int, limitMs);
        QFETCH(QString, failure);
        QTemporaryDir folder;
        const QString flag = folder.filePath(QStringLiteral("flag"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FLAG"), flag);
        ToolOptions options;
        options.limitMs = limitMs;
        ToolRunning running(QStringLiteral("sh"), {QStringLiteral("-c"), script}, options, environment);
        VERIFY_STARTED(running);
        // What the test does next, as soon as its events are read.
        QObject context;
        QTimer::singleShot(0, &context, [&flag] { writeFile(flag, {}); });
        const ToolRun run = running.end(eventsRun ? ToolRunning::Events::run : ToolRunning::Events::held);
        QCOMPARE(run.failure, failure);
        QCOMPARE(run.ok(), failure.isEmpty());
        // Nothing is left acting after the test.
        QCOMPARE(running.process().state(), QProcess::NotRunning);
        QCOMPARE(QFileInfo::exists(flag), eventsRun);
    }

    // A tool that isn't there never ran: its start, and so its run, say so.
    void aToolThatDidNotStartIsNamed() {
        ToolRunning running(QStringLiteral("/nonexistent/xdotool"),
                            {QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(!running.started());
        QVERIFY2(running.startFailure().startsWith(
                     QStringLiteral("/nonexistent/xdotool key Escape did not start: ")),
                 qPrintable(running.startFailure()));
        QCOMPARE(running.end(ToolRunning::Events::run).failure, running.startFailure());
    }
};

} // namespace ToolRunTestFile

using ToolRunTestFile::ToolRunTest;
TAMREL_TEST(ToolRunTest)
#include "ToolRunTest.moc"
