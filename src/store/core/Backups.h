#pragma once

#include "store/core/AutoBackup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Database;
class Store;

// Backups: export and import of archives, and the automatic copies. Export and import run their
// file work on a background thread with the store's `busy` set, report through lastError(), and
// end with the store's backupFinished() and importFinished().
namespace Backups {

// Every attachment a workspace refers to, as "<OWNER-UUID>/<stored name>", in workspace order.
QStringList storedFiles(const Database& db);

void exportBackup(Store& store, const QString& destination);
// Reads the backup, asks the store's import question and replaces the workspace when the answer
// is yes.
void importBackup(Store& store, const QString& source);
// Saves, keeps "db-before-import-<seconds>.json", adds the backup's attachments and replaces
// the workspace as one undoable change; false (with lastError() set) when it stopped first.
bool replaceData(Store& store, const Database& backup, const std::optional<QString>& backupFiles);
// Attachments the backup refers to that neither the data folder nor the backup holds.
int missingFiles(const Store& store, const Database& backup, const std::optional<QString>& backupFiles);
QString importQuestionMessage();
// `missing` counts the files neither here nor in the backup that its manifest doesn't name;
// `leftOut` names those it says were missing already when it was made.
QString importQuestionText(const Database& backup, int missing, const QStringList& leftOut = {});
// The sentence for an archive written without the files named.
QString leftOutText(const QStringList& names);

// The automatic copies with their record counts, newest first.
QList<AutoBackup> autoBackups(const Store& store);
QStringList autoBackupFiles(const Store& store);
// Replaces the workspace with an automatic copy, keeping a before-restore copy first; false
// (with lastError() set) when nothing was replaced.
bool restore(Store& store, const AutoBackup& backup);

} // namespace Backups
