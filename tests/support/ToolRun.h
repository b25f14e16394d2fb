#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <source_location>

// A program a test runs beside the one it tests, as the user's hands or another program would act
// (xdotool's clicks and keys, secret-tool's reads and writes, dbus-send): it has to start, end
// within its limit and end with status 0, or the run says which it didn't, naming the command, so
// an input that never happened is not taken for a fault of the program under test.
struct ToolRun {
    QString command; // the program and its arguments, as typed in a shell
    QByteArray out;
    QByteArray err;
    QString failure; // empty once it ran, ended within its limit and with status 0
    bool ok() const { return failure.isEmpty(); }
};

struct ToolOptions {
    QByteArray input;
    // A run that didn't start or ended with a failing status did nothing, and is run again, up to
    // this many in all. A run past its limit is killed and not run again: it may have acted.
    int tries = 1;
    int limitMs = 10000;
};

ToolRun runTool(const QString& program, const QStringList& arguments, const ToolOptions& options = {});

// What the tool printed; when it didn't run well, the running test fails there, naming the run.
QByteArray toolOutput(const QString& program, const QStringList& arguments, const ToolOptions& options = {},
                      std::source_location where = std::source_location::current());

// A tool the test goes on beside, started at once: the program under test has to run while it
// acts (xdotool typing into its window) or answer it (a second launch asks the first over the
// bus). It has to start within its limit, and `end` has it end within its limit from then and
// with status 0, as runTool does. Never run again: by the time it fails it may have acted.
class ToolRunning {
public:
    ToolRunning(const QString& program, const QStringList& arguments, const ToolOptions& options = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // One still running is killed.
    ~ToolRunning();
    ToolRunning(const ToolRunning&) = delete;
    ToolRunning& operator=(const ToolRunning&) = delete;

    bool started() const { return m_startFailure.isEmpty(); }
    // Empty once it started; else why not, naming the command.
    const QString& startFailure() const { return m_startFailure; }
    const QString& command() const { return m_command; }
    QProcess& process() { return m_process; }

    // While it is waited for, the program under test goes on reading its events, or it doesn't
    // (busy: what comes for it waits in the queues).
    enum class Events { run, held };
    // Waits until it ends, and how; past its limit it is killed.
    ToolRun end(Events events);

private:
    QString m_command;
    ToolOptions m_options;
    QProcess m_process;
    QString m_startFailure;
};

#define VERIFY_STARTED(running) QVERIFY2((running).started(), qPrintable((running).startFailure()))

#define VERIFY_RAN(run)                                                                                      \
    do {                                                                                                     \
        const ToolRun ran_ = (run);                                                                          \
        QVERIFY2(ran_.ok(), qPrintable(ran_.failure));                                                       \
    } while (false)
