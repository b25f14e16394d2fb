/*
 * Takes a receipt from the user's disk into the project and from there back to the screen.
 * attachTo() builds on attach(), which asks for a path and copies the file, and then sets the copy
 * on the expense. open() and preview() resolve the stored file to a path and check that a file is
 * there before they use it.
 */
#include "expenses/gui/ReceiptActions.h"

#include "expenses/core/ExpenseReceipts.h"
#include "store/core/Store.h"
#include "ui/core/DialogFolders.h"
#include "ui/gui/FileActions.h"
#include "ui/gui/ImagePicker.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>

namespace {
// One function shared by the whole program, created on first use. While it is empty, attach()
// shows the file dialog.
ReceiptActions::Chooser& chooser() {
    static ReceiptActions::Chooser chosen;
    return chosen;
}

QString receiptFilter() {
    QStringList patterns{QStringLiteral("*.pdf"), QStringLiteral("*.PDF")};
    // Both cases are listed because name matching can be case sensitive: the format png adds
    // "*.png" and "*.PNG".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format)
                 << QStringLiteral("*.") + QString::fromLatin1(format).toUpper();
    return QStringLiteral("Photos and PDFs (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

void ReceiptActions::setChooser(Chooser chosen) {
    chooser() = std::move(chosen);
}

std::optional<ProjectFile> ReceiptActions::attach(QWidget* parent, Store& store, const QUuid& projectId) {
    const QString path =
        chooser() ? chooser()(parent)
                  : QFileDialog::getOpenFileName(
                        parent, QString(), DialogFolders::start(DialogFolders::attachment), receiptFilter());
    if (path.isEmpty())
        return std::nullopt;
    // The folder is remembered as soon as a file is chosen, whether or not the copy then succeeds.
    DialogFolders::rememberParentOf(DialogFolders::attachment, path);
    return ExpenseReceipts::copyReceipt(store, path, projectId);
}

void ReceiptActions::attachTo(QWidget* parent, Store& store, const QUuid& projectId, const QUuid& expenseId) {
    if (const auto file = attach(parent, store, projectId))
        ExpenseReceipts::setReceipt(store, *file, projectId, expenseId);
}

void ReceiptActions::open(Store& store, const QUuid& projectId, const ProjectFile& file) {
    const auto path = ExpenseReceipts::filePath(store, projectId, file);
    if (path && QFileInfo(*path).isFile())
        FileActions::open(store, *path, file.name);
}

QPixmap ReceiptActions::preview(const Store& store, const QUuid& projectId, const ProjectFile& file,
                                int side) {
    const auto path = ExpenseReceipts::filePath(store, projectId, file);
    if (path && QFileInfo(*path).isFile() && !QImageReader::imageFormat(*path).isEmpty()) {
        // Decoded straight at the small size, after the header's size is checked.
        if (const auto png = ImagePicker::fromFile(*path, side)) {
            QPixmap picture;
            if (picture.loadFromData(*png, "PNG"))
                return picture;
        }
    }
    // Reached when the file is missing, isn't an image or fails to decode. Without a path the
    // plain file name is used to look up the icon.
    return QFileIconProvider().icon(QFileInfo(path.value_or(file.name))).pixmap(side, side);
}
