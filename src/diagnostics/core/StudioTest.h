#pragma once

#include "diagnostics/core/DiagnosticLines.h"

#include <QProcessEnvironment>
#include <QString>

class Store;
class StudioRun;

// "--studio-test": the end-to-end self-test of the workspace rules on the sample studio, one
// "PASS: " or "FAIL: " line per check and a summary line. It changes the workspace, its files,
// backups and the keyring items of its service, so it runs only on a data folder chosen through
// BRINDLEPAD_DATA_DIR and with a keyring service named in BRINDLEPAD_KEYCHAIN_SERVICE. Ending the
// process is the caller's.
namespace StudioTest {

// Runs every check area in order, then writes the summary; gives the failure count.
int run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment);

// The backup checks in a private working folder "backup-test-<UUID>"; whatever happens in them,
// the folder is removed and the workspace from before is put back as one ordinary change. Gives
// the folder it worked in.
QString backupBlock(StudioRun& run);

// "STUDIO TEST: all passed", or "STUDIO TEST: " + the count + " failed".
QString summary(int failures);

} // namespace StudioTest
