#include "reports/gui/CsvSavePanel.h"

#include "ui/core/DialogFolders.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QDir>
#include <QFileDialog>

std::optional<QString> CsvSavePanel::chooseFile(const QString& suggestedName) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(DialogFolders::start(DialogFolders::csv));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    DialogFolders::rememberParentOf(DialogFolders::csv, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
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
    DialogFolders::rememberFolder(DialogFolders::csv, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void CsvSavePanel::revealAll(const QStringList& paths) {
    showSavedInFolder(m_store, paths);
}
