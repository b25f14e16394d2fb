#include "ui/gui/SaveDialog.h"

#include "ui/core/DialogFolders.h"
#include "ui/gui/Ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

class SuffixedFileDialog : public QFileDialog {
public:
    SuffixedFileDialog(QWidget* parent, const QString& title, const QString& suffix)
        : QFileDialog(parent, title), m_suffix(suffix) {}

    void accept() override {
        // Qt's own panel: complete the typed name before it checks for a file to replace. A
        // folder typed to go into, or "..", is left to the panel.
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QStringList files = selectedFiles();
        if (name && !name->text().isEmpty() && name->text() != u".." && !files.isEmpty() &&
            !QFileInfo(files.constFirst()).isDir())
            name->setText(SaveDialog::withSuffix(name->text(), m_suffix));
        QFileDialog::accept();
    }

private:
    QString m_suffix;
};

} // namespace

QString SaveDialog::withSuffix(const QString& path, const QString& suffix) {
    const QString ending = u'.' + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

QString SaveDialog::choose(QWidget* parent, const QString& title, const char* kind,
                           const QString& proposedName, const QString& filter, const QString& suffix,
                           const QString& message) {
    SuffixedFileDialog dialog(parent, title, suffix);
    if (!message.isEmpty())
        Ui::addMessage(dialog, message);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(DialogFolders::start(kind));
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    QString path = withSuffix(chosen, suffix);
    // A desktop's own panel may hand back a bare name; the file completed from it may be there.
    if (path != chosen && QFileInfo::exists(path)) {
        QMessageBox box(
            QMessageBox::Warning, title,
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        Ui::wholeTexts(box);
        if (box.exec() != QMessageBox::Yes)
            return {};
    }
    DialogFolders::rememberParentOf(kind, path);
    return path;
}
