/*
 * Asks for a CSV path or a folder through file dialogs, and passes saved paths on to be shown in
 * the file manager. Both choosers turn a cancelled dialog into nullopt, so callers never get an
 * empty path.
 */
#include "reports/gui/CsvSavePanel.h"

#include "ui/core/DialogFolders.h"
#include "ui/gui/SaveDialog.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QFileDialog>

std::optional<QString> CsvSavePanel::chooseFile(const QString& suggestedName) {
    const QString path = SaveDialog::choose(m_parent, QString(), DialogFolders::csv, suggestedName,
                                            QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void CsvSavePanel::reveal(const QString& path) {
    showSavedInFolder(m_store, path);
}

std::optional<QString> CsvSavePanel::chooseFolder(const QString& message, const QString& acceptLabel) {
    QFileDialog dialog(m_parent, QStringLiteral("Choose a Folder"));
    Ui::addMessage(dialog, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.setDirectory(DialogFolders::start(DialogFolders::csv));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Reached only after an accepted choice, so cancelling leaves the remembered folder as it was.
    // The next folder dialog asks DialogFolders for its start under the same key.
    DialogFolders::rememberFolder(DialogFolders::csv, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void CsvSavePanel::revealAll(const QStringList& paths) {
    showSavedInFolder(m_store, paths);
}
