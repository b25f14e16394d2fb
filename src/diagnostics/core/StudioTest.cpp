/*
 * Runs the check areas in a fixed order against one store and ends with a summary line, whether
 * the run was refused, cut short or completed. One StudioRun carries the store, the sink and the
 * failure count through the areas, so they add up to a single result. The order matters because
 * the areas change the same workspace. The backup block and the last area each put back a copy of
 * the database taken beforehand.
 */
#include "diagnostics/core/StudioTest.h"

#include "diagnostics/core/PdfText.h"
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace StudioTest {

// The copy in kept is taken before the checks touch anything, and it is put back even when no
// folder could be made.
QString backupBlock(StudioRun& run) {
    const Database kept = run.store.db();
    QTemporaryDir holder(QDir::temp().filePath(QStringLiteral("tamrel-studio-test-XXXXXX")));
    // An empty name stands for a temporary folder that couldn't be created, and the next test
    // turns it into one failed check.
    const QString folder = holder.isValid()
                               ? QDir(holder.path())
                                     .filePath(QStringLiteral("backup-test-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                               : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        run.check(QStringLiteral("backup: couldn't make a working folder"), false);
    } else {
        // Limits the folder to its owner before any backup is written into it.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        StudioChecks::backups(run, folder);
    }
    // Deletes the working folder with its contents now, so the path returned below no longer
    // exists on disk. It is empty if the holder was not valid.
    holder.remove();
    run.store.update([&kept](Database& db) { db = kept; });
    return folder;
}

QString summary(int failures) {
    return QStringLiteral("STUDIO TEST: ") +
           (failures == 0 ? QStringLiteral("all passed") : QStringLiteral("%1 failed").arg(failures));
}

int run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment) {
    StudioRun studio(store, sink);
    // It changes the workspace, its files and the keyring items of its service: never real ones.
    if (environment.value(QStringLiteral("BRINDLEPAD_DATA_DIR")).isEmpty() ||
        !environment.contains(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"))) {
        studio.check(
            QStringLiteral("refusing to run without BRINDLEPAD_DATA_DIR and BRINDLEPAD_KEYCHAIN_SERVICE"),
            false);
        // A refusal has counted one failure by now, so the line reads "STUDIO TEST: 1 failed" and
        // the caller gets 1.
        sink(summary(studio.failures()));
        return studio.failures();
    }
    // When this first area gives false the others are skipped, and the summary still follows.
    if (StudioChecks::numberingExpensesBin(studio)) {
        StudioChecks::quoteSearchRecurringTasks(studio);
        // The page checks below read their PDFs back through it: say why they would all fail.
        if (const std::optional<QString> problem = PdfText::moduleProblem())
            studio.check(QStringLiteral("PDFs can be read back (") + *problem + QLatin1Char(')'), false);
        StudioChecks::stampsAndPages(studio);
        StudioChecks::linesAndAgreedPrice(studio);
        StudioChecks::quoteConversionAndSending(studio);
        StudioChecks::timeNumbersRates(studio);
        StudioChecks::adminLockVaultFiles(studio);
        StudioChecks::suppliersReceipts(studio);
        StudioChecks::taxesAndCurrencies(studio);
        StudioChecks::frozenDetails(studio);
        backupBlock(studio);
        // Taken after the backup block has put its copy back and before the last two areas, so it
        // is free of the care plan project that the final call adds.
        const Database remembered = store.db();
        StudioChecks::recurringAndFirstSteps(studio);
        StudioChecks::retainerTimerUndo(studio, remembered);
    }
    sink(summary(studio.failures()));
    return studio.failures();
}

} // namespace StudioTest
