#pragma once

#include <QString>

#include <functional>

// Where the diagnostics write their lines: standard error, one write per line, UTF-8. The lines
// stay as scripts read them; whether one of them reported a failure is kept apart, so the run's
// exit status can say it.
namespace DiagnosticLines {

using Sink = std::function<void(const QString& line)>;

// True for a line that reports a failed check or a self-test that did not run: "FAIL: …", a
// "VAULT: " finding ending "= false", "VAULT: label = missing", "VAULT: error …", and the vault
// test's refusals.
bool isFailure(const QString& line);

// Writes to standard error and remembers failures.
void write(const QString& line);
Sink standardError();

// Whether any line written so far was a failure.
bool anyFailed();

} // namespace DiagnosticLines
