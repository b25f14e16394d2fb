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
    // A label that can't be found, a refusal and an error are failures as much as a "false".
    return line.endsWith(QLatin1String("= false")) || line == QLatin1String("VAULT: label = missing") ||
           line.startsWith(QLatin1String("VAULT: error")) ||
           line.startsWith(QLatin1String("VAULT: refusing")) ||
           line == QLatin1String("VAULT: need 2 clients");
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
