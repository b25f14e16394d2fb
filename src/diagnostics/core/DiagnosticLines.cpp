#include "diagnostics/core/DiagnosticLines.h"

#include <unistd.h>

namespace DiagnosticLines {

namespace {
bool failedSoFar = false;
} // namespace

bool isFailure(const QString& line) {
    if (line.startsWith(QLatin1String("FAIL: ")))
        return true;
    if (!line.startsWith(QLatin1String("VAULT: ")))
        return false;
    return line.endsWith(QLatin1String("= false")) || line.startsWith(QLatin1String("VAULT: error"));
}

void write(const QString& line) {
    if (isFailure(line))
        failedSoFar = true;
    // One write per line, so lines from a test never interleave with other output mid-line.
    const QByteArray bytes = line.toUtf8() + '\n';
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            return;
        done += written;
    }
}

Sink standardError() {
    return [](const QString& line) { write(line); };
}

bool anyFailed() {
    return failedSoFar;
}

} // namespace DiagnosticLines
