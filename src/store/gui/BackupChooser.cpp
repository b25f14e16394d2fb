/*
 * Lets one open panel accept either a file or a folder, by handling a selected folder before
 * QFileDialog's own accept() sees it.
 */
#include "store/gui/BackupChooser.h"

#include "ui/core/DialogFolders.h"

#include <QFileInfo>

BackupChooser::BackupChooser(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Choose a Tamrel Studio backup"),
                  DialogFolders::start(DialogFolders::backup),
                  QStringLiteral("Tamrel Studio backups (*.zip *.json)")) {
    // Desktop panels take files or folders, never either; Qt's own panel can be asked to.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
}

void BackupChooser::accept() {
    const QStringList selected = selectedFiles();
    // QFileDialog::accept() would enter the folder in this file mode, so the base QDialog closes
    // the panel instead.
    if (selected.size() == 1 && QFileInfo(selected.first()).isDir()) {
        m_chosen = selected.first();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
    // The call above can return with the panel still open, so the choice is kept only once the
    // result says accepted.
    if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
        m_chosen = selectedFiles().first();
}
