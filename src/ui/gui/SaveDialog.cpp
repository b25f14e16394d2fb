#include "ui/gui/SaveDialog.h"

#include "ui/core/DialogFolders.h"
#include "ui/gui/Ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>

namespace {

SaveDialog::NativePanel& saveDialogStandIn() {
    static SaveDialog::NativePanel panel;
    return panel;
}

bool saveDialogReplaces(QWidget* parent, const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Warning, title,
                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    Ui::wholeTexts(box);
    return box.exec() == QMessageBox::Yes;
}

class SuffixedFileDialog : public QFileDialog {
public:
    SuffixedFileDialog(QWidget* parent, const QString& title, const QString& suffix, const QString& proposed)
        : QFileDialog(parent, title), m_suffix(suffix), m_proposed(proposed) {}

    // The path Qt's own panel was accepted with; empty after a desktop's panel.
    QString chosen() const { return m_chosen; }

    void accept() override {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A desktop's own panel shows nothing of this one; what it chose is read afterwards.
        if (!name || testAttribute(Qt::WA_DontShowOnScreen) || !windowHandle() ||
            !windowHandle()->isVisible()) {
            QFileDialog::accept();
            return;
        }
        // Nothing typed, or ".." to go up: the panel's own business.
        QString typed = name->text();
        if (typed.isEmpty() || typed == u"..") {
            QFileDialog::accept();
            return;
        }
        if (typed == u'~' || typed.startsWith(QLatin1String("~/")))
            typed.replace(0, 1, QDir::homePath());
        // Built from the text itself: the panel would take `"…"` in it as a list of names.
        const QString target = QDir(directory().absolutePath()).absoluteFilePath(typed);
        const QString path = QFileInfo(target).isDir() ? target : SaveDialog::withSuffix(target, m_suffix);
        if (QFileInfo(path).isDir()) {
            // A folder typed is entered, as the panel does, and the name proposed is offered in it.
            setDirectory(path);
            name->setText(m_proposed);
            return;
        }
        if (QFileInfo::exists(path) && !saveDialogReplaces(this, windowTitle(), path))
            return;
        m_chosen = path;
        QDialog::accept();
    }

private:
    QString m_suffix;
    QString m_proposed;
    QString m_chosen;
};

} // namespace

QString SaveDialog::withSuffix(const QString& path, const QString& suffix) {
    const QString ending = u'.' + suffix;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

void SaveDialog::standInNativePanel(NativePanel panel) {
    saveDialogStandIn() = std::move(panel);
}

QString SaveDialog::choose(QWidget* parent, const QString& title, const char* kind,
                           const QString& proposedName, const QString& filter, const QString& suffix,
                           const QString& message) {
    // Qt's own panel puts "Save As" over a panel without a title, a desktop's panel nothing: every
    // panel is given its title from the start.
    const QString shownTitle = title.isEmpty() ? QFileDialog::tr("Save As") : title;
    QString path;
    if (const NativePanel& standIn = saveDialogStandIn()) {
        path = standIn(shownTitle, DialogFolders::start(kind), proposedName);
    } else {
        SuffixedFileDialog dialog(parent, shownTitle, suffix, proposedName);
        if (!message.isEmpty())
            Ui::addMessage(dialog, message);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(suffix);
        dialog.setDirectory(DialogFolders::start(kind));
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        if (!dialog.chosen().isEmpty()) {
            // Qt's own panel has asked about this very file.
            DialogFolders::rememberParentOf(kind, dialog.chosen());
            return dialog.chosen();
        }
        if (!dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return {};
    // A desktop's own panel asked, if at all, about the name as typed, and the suffix may have
    // been added after it; nothing tells which, so the program asks about the file it will write.
    // Two questions about one file beat a file replaced unasked.
    path = withSuffix(path, suffix);
    if (QFileInfo::exists(path) && !saveDialogReplaces(parent, shownTitle, path))
        return {};
    DialogFolders::rememberParentOf(kind, path);
    return path;
}
