#include "store/gui/BackupPanels.h"

#include "model/core/Clock.h"
#include "store/core/BackupFile.h"
#include "store/core/Backups.h"
#include "store/core/Store.h"
#include "store/gui/BackupChooser.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/SaveDialog.h"

void BackupPanels::exportBackup(Store& store, QWidget* parent) {
    store.saveNow();
    // The note about passwords, which never go into a backup.
    const QString path = SaveDialog::choose(
        parent, QStringLiteral("Export Backup"), DialogFolders::backup,
        BackupFile::suggestedFileName(Clock::now()), QStringLiteral("Zip archive (*.zip)"),
        QStringLiteral("zip"),
        QStringLiteral("The backup includes your records and files. Saved passwords stay in this "
                       "computer's keyring."));
    if (!path.isEmpty())
        Backups::exportBackup(store, path);
}

void BackupPanels::importBackup(Store& store, QWidget* parent) {
    BackupChooser panel(parent);
    if (panel.exec() != QDialog::Accepted || panel.chosen().isEmpty())
        return;
    // A backup folder chosen whole counts as a file here: the next panel starts beside it.
    DialogFolders::rememberParentOf(DialogFolders::backup, panel.chosen());
    Backups::importBackup(store, panel.chosen());
}
