#pragma once

#include "diagnostics/core/DiagnosticLines.h"

#include <QProcessEnvironment>

class Store;

// "--quotes-backups-test": the quote workflow and the daily backups checked on the live store, a
// "PASS: " or "FAIL: " line per check. It changes the workspace and its backups, so it runs only on
// a data folder chosen through BRINDLEPAD_DATA_DIR. Ending the process is the caller's.
namespace QuotesBackupsTest {

void run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment);

} // namespace QuotesBackupsTest
