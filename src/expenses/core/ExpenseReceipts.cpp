/*
 * Copies a chosen file into the project's folder, ties the resulting record to an expense and
 * moves stored copies to the Trash. Disk work and workspace changes are kept apart: copyReceipt
 * makes the file and its record, and setReceipt is the step that writes the record into the
 * expense. Wherever an expense already holds a file, that file goes to the Trash before the
 * expense lets go of it, so a failure leaves the two still matching. Failures are worded for the
 * user through the store's last error.
 */
#include "expenses/core/ExpenseReceipts.h"

#include "expenses/core/Suppliers.h"
#include "model/core/StoredFile.h"
#include "store/core/Attachments.h"
#include "store/core/BackupFile.h"
#include "store/core/Store.h"

#include <QFileInfo>

std::optional<ProjectFile> ExpenseReceipts::copyReceipt(Store& store, const QString& path,
                                                        const QUuid& projectId) {
    const QFileInfo info(path);
    // A size the file system can't give counts as 0; the copy itself stops at the limit anyway.
    const qint64 size = info.isFile() ? std::max<qint64>(info.size(), 0) : 0;
    // Checked before the folder is made, so a file over the limit leaves no empty folder behind. A
    // file of exactly the limit passes.
    if (size > Attachments::maxFileBytes) {
        store.setLastError(QStringLiteral("Receipts and invoices can be up to 25 MB."));
        return std::nullopt;
    }
    if (!Attachments::makeOwnerFolder(store, projectId))
        return std::nullopt;
    const QString filesFolder = store.filesFolder();

    const QString name = info.fileName();
    const QString storedName = StoredFile::newStoredName(QStringLiteral("receipt-"), name);
    // A stored name that gives no path becomes a failed outcome too, so both failures share the
    // one error branch below.
    const auto target = StoredFile::path(filesFolder, projectId, storedName);
    const BackupFile::Outcome outcome =
        // Followed through a link; the copy checks the opened file is a regular one.
        target ? BackupFile::copyFile(path, *target, Attachments::maxFileBytes)
               : BackupFile::Outcome(BackupFile::Problem{QStringLiteral("The name can't be stored.")});
    if (!outcome.ok()) {
        store.setLastError(QStringLiteral("Couldn't add the file: ") + outcome.errorDescription());
        return std::nullopt;
    }
    // The record keeps the original name for messages and the stored name for finding the file. No
    // expense refers to the copy yet.
    return ProjectFile::create(name, storedName, size);
}

void ExpenseReceipts::setReceipt(Store& store, const ProjectFile& file, const QUuid& projectId,
                                 const QUuid& expenseId) {
    // The receipt replaced goes to the Trash first: one that can't go stays on its expense, and
    // the new copy, which nothing holds then, goes instead.
    const auto current = Suppliers::expense(store.db(), projectId, expenseId);
    // With equal stored names the expense already holds this very file, and trashing it would lose
    // the receipt being set.
    if (current && current->receipt && current->receipt->storedName != file.storedName) {
        const ProjectFile& replaced = *current->receipt;
        if (const auto problem = Attachments::trashStoredFile(store.filesFolder(), projectId,
                                                              replaced.storedName, replaced.name)) {
            QString message = Attachments::keptOutOfTrash(replaced.name, *problem);
            // If the new copy can't go either, both reasons are shown, one per line.
            if (const auto left =
                    Attachments::trashStoredFile(store.filesFolder(), projectId, file.storedName, file.name))
                message += u'\n' + Attachments::notTrashed(file.name, *left);
            store.setLastError(message);
            return;
        }
    }
    store.update([&](Database& db) {
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project)
            return false;
        // The list is edited as a copy and put back whole, only after both the project and the
        // expense are found.
        QList<Expense> expenses = project->expenseList();
        const auto expense = std::find_if(expenses.begin(), expenses.end(),
                                          [&](const Expense& e) { return e.id == expenseId; });
        if (expense == expenses.end())
            return false;
        expense->receipt = file;
        db.projects.editById(projectId)->setExpenseList(expenses);
        return true;
    });
}

void ExpenseReceipts::removeReceipt(Store& store, const QUuid& projectId, const ProjectFile& file) {
    if (const auto problem =
            Attachments::trashStoredFile(store.filesFolder(), projectId, file.storedName, file.name))
        store.setLastError(Attachments::notTrashed(file.name, *problem));
}

bool ExpenseReceipts::trashHeld(Store& store, const QUuid& projectId, const ProjectFile& file) {
    const auto problem =
        Attachments::trashStoredFile(store.filesFolder(), projectId, file.storedName, file.name);
    // This message is about a file the expense still keeps, unlike the one in removeReceipt.
    if (problem)
        store.setLastError(Attachments::keptOutOfTrash(file.name, *problem));
    return !problem;
}

std::optional<QString> ExpenseReceipts::filePath(const Store& store, const QUuid& projectId,
                                                 const ProjectFile& file) {
    return Attachments::fileUrl(store, projectId, file);
}
