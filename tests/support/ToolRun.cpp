#include "ToolRun.h"

#include <QProcess>

namespace {

QString quoted(const QString& word) {
    return word.isEmpty() || word.contains(u' ') ? u'\'' + word + u'\'' : word;
}

// One run; its failure, empty when it ended well. `acted` says whether it may have acted.
QString runOnce(ToolRun& run, const QString& program, const QStringList& arguments,
                const ToolOptions& options, bool& acted) {
    QProcess process;
    process.start(program, arguments);
    acted = false;
    if (!process.waitForStarted(options.limitMs))
        return QStringLiteral("did not start: %1").arg(process.errorString());
    if (!options.input.isEmpty())
        process.write(options.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(options.limitMs)) {
        acted = true;
        process.kill();
        process.waitForFinished(options.limitMs);
        return QStringLiteral("did not end within %1 s: killed").arg(options.limitMs / 1000.0);
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed");
    if (process.exitCode() != 0)
        return QStringLiteral("ended with status %1: %2")
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(run.err.trimmed()));
    return {};
}

} // namespace

ToolRun runTool(const QString& program, const QStringList& arguments, const ToolOptions& options) {
    ToolRun run;
    QStringList words{program};
    for (const QString& argument : arguments)
        words << quoted(argument);
    run.command = words.join(u' ');
    for (int attempt = 1; attempt <= options.tries; ++attempt) {
        bool acted = false;
        const QString failure = runOnce(run, program, arguments, options, acted);
        if (failure.isEmpty()) {
            run.failure.clear();
            return run;
        }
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
    if (!run.ok())
        QTest::qFail(qPrintable(run.failure), where.file_name(), int(where.line()));
    return run.out;
}
