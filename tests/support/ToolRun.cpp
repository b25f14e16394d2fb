/*
 * Runs external programs for tests and words a failed run as one sentence that begins with its
 * command line. runTool waits for the program and may repeat it, while ToolRunning starts it, lets
 * the test go on and gives its verdict when end is called. Both judge a finished process through
 * outcome, where an empty string means success, the same convention ToolRun::ok reads.
 */
#include "ToolRun.h"

#include <QProcess>

namespace {

QString quoted(const QString& word) {
    // Quoting serves the messages alone, as QProcess gets the argument list itself with no shell
    // between: the argument exit 0 shows as 'exit 0'.
    return word.isEmpty() || word.contains(u' ') ? u'\'' + word + u'\'' : word;
}

QString commandOf(const QString& program, const QStringList& arguments) {
    QStringList words{program};
    for (const QString& argument : arguments)
        words << quoted(argument);
    return words.join(u' ');
}

QString notStarted(const QProcess& process) {
    return QStringLiteral("did not start: %1").arg(process.errorString());
}

// A process past its limit, ended.
QString killed(QProcess& process, int limitMs) {
    process.kill();
    process.waitForFinished(limitMs);
    return QStringLiteral("did not end within %1 s: killed").arg(limitMs / 1000.0);
}

// How a process that has ended ended: empty when well.
QString outcome(QProcess& process, ToolRun& run) {
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // Asked before the exit code, which means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed");
    if (process.exitCode() != 0)
        return QStringLiteral("ended with status %1: %2")
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(run.err.trimmed()));
    return {};
}

// One run; its failure, empty when it ended well. `acted` says whether it may have acted.
QString runOnce(ToolRun& run, const QString& program, const QStringList& arguments,
                const ToolOptions& options, bool& acted) {
    QProcess process;
    process.start(program, arguments);
    acted = false;
    if (!process.waitForStarted(options.limitMs))
        return notStarted(process);
    if (!options.input.isEmpty())
        process.write(options.input);
    // Gives the tool end of file once the input is written; one that reads its input to the end
    // would otherwise wait until the limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(options.limitMs)) {
        acted = true;
        return killed(process, options.limitMs);
    }
    return outcome(process, run);
}

} // namespace

ToolRun runTool(const QString& program, const QStringList& arguments, const ToolOptions& options) {
    ToolRun run;
    run.command = commandOf(program, arguments);
    for (int attempt = 1; attempt <= options.tries; ++attempt) {
        bool acted = false;
        const QString failure = runOnce(run, program, arguments, options, acted);
        if (failure.isEmpty()) {
            run.failure.clear();
            return run;
        }
        // Each failed try replaces the text of the one before, so the last is reported; a third
        // failure ends in "(3 runs)".
        run.failure = run.command + u' ' + failure;
        if (attempt > 1)
            run.failure += QStringLiteral(" (%1 runs)").arg(attempt);
        if (acted)
            break;
    }
    return run;
}

QByteArray toolOutput(const QString& program, const QStringList& arguments, const ToolOptions& options,
                      std::source_location where) {
    const ToolRun run = runTool(program, arguments, options);
    // qFail records the failure at the caller's line but doesn't return from the caller, which
    // goes on with whatever output was read.
    if (!run.ok())
        QTest::qFail(qPrintable(run.failure), where.file_name(), int(where.line()));
    return run.out;
}

ToolRunning::ToolRunning(const QString& program, const QStringList& arguments, const ToolOptions& options,
                         const QProcessEnvironment& environment)
    : m_command(commandOf(program, arguments)), m_options(options) {
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(m_options.limitMs)) {
        m_startFailure = m_command + u' ' + notStarted(m_process);
        return;
    }
    if (!m_options.input.isEmpty())
        m_process.write(m_options.input);
    m_process.closeWriteChannel();
}

ToolRunning::~ToolRunning() {
    if (m_process.state() != QProcess::NotRunning)
        killed(m_process, m_options.limitMs);
}

ToolRun ToolRunning::end(Events events) {
    ToolRun run;
    run.command = m_command;
    if (!started()) {
        run.failure = m_startFailure;
        return run;
    }
    const auto hasEnded = [this] { return m_process.state() == QProcess::NotRunning; };
    // qWaitFor turns the event loop, while waitForFinished blocks it. hasEnded is asked first
    // because waitForFinished returns false for a process that has already ended, which would then
    // be reported as killed.
    const bool ended = events == Events::run ? QTest::qWaitFor(hasEnded, m_options.limitMs)
                                             : hasEnded() || m_process.waitForFinished(m_options.limitMs);
    const QString failure = ended ? outcome(m_process, run) : killed(m_process, m_options.limitMs);
    if (!failure.isEmpty())
        run.failure = m_command + u' ' + failure;
    return run;
}
