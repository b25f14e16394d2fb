#include "store/gui/BackupPanels.h"

#include "model/core/Clock.h"
#include "store/core/BackupFile.h"
#include "store/core/Backups.h"
#include "store/core/Store.h"
#include "store/gui/BackupChooser.h"

#include <QFileDialog>
#include <QStandardPaths>

void BackupPanels::exportBackup(Store& store, QWidget* parent) {
    store.saveNow();
    // The panel's title carries the note about passwords, which never go into a backup.
    QFileDialog panel(
        parent,
        QStringLiteral("The backup includes your records and files. Saved passwords stay in this "
                       "computer's keyring."),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
            BackupFile::suggestedFileName(Clock::now()),
        QStringLiteral("Zip archive (*.zip)"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setDefaultSuffix(QStringLiteral("zip"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    Backups::exportBackup(store, panel.selectedFiles().first());
}

void BackupPanels::importBackup(Store& store, QWidget* parent) {
    BackupChooser panel(parent);
    if (panel.exec() != QDialog::Accepted || panel.chosen().isEmpty())
        return;
    Backups::importBackup(store, panel.chosen());
}
