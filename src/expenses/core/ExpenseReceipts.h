#pragma once

#include "model/core/ProjectFile.h"

#include <QString>
#include <QUuid>

#include <optional>

class Store;

// The one receipt or supplier invoice an expense can carry, stored beside the project's other
// files as "receipt-<UUID>-<file name>".
namespace ExpenseReceipts {

// Copies a regular file into the project's folder and describes the copy; nothing on refusal or
// failure, with the reason in lastError(). The workspace is not changed.
std::optional<ProjectFile> copyReceipt(Store& store, const QString& path, const QUuid& projectId);
// Stores the file as the expense's receipt (one change), trashing the file it replaces first: when
// that can't go, the expense keeps it, the new copy goes instead and the user is told. Nothing when
// the project or the expense is gone.
void setReceipt(Store& store, const ProjectFile& file, const QUuid& projectId, const QUuid& expenseId);
// Moves the stored copy to the Trash; the workspace is not changed. A copy that can't go stays,
// with the reason in lastError().
void removeReceipt(Store& store, const QUuid& projectId, const ProjectFile& file);
// Moves the stored copy of a receipt an expense holds to the Trash before the expense lets it go.
// False when it can't go: the caller keeps the expense as it is, and lastError() says why.
bool trashHeld(Store& store, const QUuid& projectId, const ProjectFile& file);
// Where the stored copy is; nothing when its stored name can't name a file in the folder.
std::optional<QString> filePath(const Store& store, const QUuid& projectId, const ProjectFile& file);

} // namespace ExpenseReceipts
