#include "reports/gui/CsvSavePanel.h"

#include "ui/gui/ShowInFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

std::optional<QString> CsvSavePanel::chooseFile(const QString& suggestedName) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void CsvSavePanel::reveal(const QString& path) {
    showInFolder(path);
}

std::optional<QString> CsvSavePanel::chooseFolder(const QString& message, const QString& acceptLabel) {
    QFileDialog dialog(m_parent, message);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void CsvSavePanel::revealAll(const QStringList& paths) {
    showInFolder(paths);
}
