#include "store/gui/BackupPanels.h"

#include "model/core/Clock.h"
#include "store/core/BackupFile.h"
#include "store/core/Backups.h"
#include "store/core/Store.h"
#include "store/gui/BackupChooser.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/Ui.h"

#include <QDir>
#include <QFileDialog>

void BackupPanels::exportBackup(Store& store, QWidget* parent) {
    store.saveNow();
    QFileDialog panel(parent, QStringLiteral("Export Backup"),
                      QDir(DialogFolders::start(DialogFolders::backup))
                          .filePath(BackupFile::suggestedFileName(Clock::now())),
                      QStringLiteral("Zip archive (*.zip)"));
    // The note about passwords, which never go into a backup.
    Ui::addMessage(panel,
                   QStringLiteral("The backup includes your records and files. Saved passwords stay in "
                                  "this computer's keyring."));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setDefaultSuffix(QStringLiteral("zip"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    DialogFolders::rememberParentOf(DialogFolders::backup, panel.selectedFiles().first());
    Backups::exportBackup(store, panel.selectedFiles().first());
}

void BackupPanels::importBackup(Store& store, QWidget* parent) {
    BackupChooser panel(parent);
    if (panel.exec() != QDialog::Accepted || panel.chosen().isEmpty())
        return;
    // A backup folder chosen whole counts as a file here: the next panel starts beside it.
    DialogFolders::rememberParentOf(DialogFolders::backup, panel.chosen());
    Backups::importBackup(store, panel.chosen());
}
