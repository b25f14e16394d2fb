#pragma once

#include "model/core/ProjectFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class Store;

// Attachments of projects and clients, copied into "Files/<owner id>/<stored name>".
namespace Attachments {

inline constexpr qint64 maxFileBytes = Q_INT64_C(26214400);

// Moves a stored copy to the Trash; a copy that is already gone is no failure worth reporting.
// Otherwise the reason it couldn't go, and the copy stays where it is. As every write, a removal
// refuses "Files" or the owner's folder when it is a link or isn't the user's.
// In the Trash it takes `name`, the name the user knows it by, when one is given.
std::optional<QString> trashStoredFile(const QString& filesFolder, const QUuid& ownerId,
                                       const QString& storedName, const QString& name = {});
// The same for the owner's whole folder, when its owner is purged.
std::optional<QString> trashOwnerFolder(const QString& filesFolder, const QUuid& ownerId);
// What the user reads when the file they know as `name` couldn't go to the Trash for `reason`
// and stays in the data folder, its record gone.
QString notTrashed(const QString& name, const QString& reason);
// What the user reads when a removal was given up because the file couldn't go to the Trash:
// the record stays with its file.
QString keptOutOfTrash(const QString& name, const QString& reason);

// Makes "Files" and the owner's folder in it, real folders of the user's. False, with the reason
// in lastError(), when one is a link or isn't the user's, or can't be made: nothing may be copied.
bool makeOwnerFolder(Store& store, const QUuid& ownerId);
// Copies the files into the owner's folder and gives their records; every file that couldn't
// be copied is named in lastError(), one line each. Only regular files are copied, directly or
// through a link: folders, pipes and devices are passed over, and what is read is checked on the
// opened file. A file that grows past the limit while it is copied is not kept. A name too long
// to store with its prefix is shortened in the stored name only.
QList<ProjectFile> copyFiles(Store& store, const QStringList& paths, const QUuid& ownerId,
                             const std::optional<QString>& category);
// Nothing is written, and no undo step made, when no file could be added.
void addFiles(Store& store, const QUuid& projectId, const QStringList& paths);
void addClientFiles(Store& store, const QUuid& clientId, const QStringList& paths,
                    const std::optional<QString>& category);
// Whether `path` names a regular file itself (not through a link).
bool isRegularFile(const QString& path);
// Whether `path` names a regular file, itself or through links: what can be attached.
bool isAttachable(const QString& path);
// Nothing when the stored name can't name a file inside the owner's folder.
std::optional<QString> fileUrl(const Store& store, const QUuid& ownerId, const ProjectFile& file);
// Moves the stored copy to the Trash and removes the record; a copy that can't go keeps its
// record, with the reason in lastError().
void removeFile(Store& store, const QUuid& projectId, const QUuid& fileId);
void removeClientFile(Store& store, const QUuid& clientId, const QUuid& fileId);
// Bytes of every stored copy.
qint64 storageUsed(const Store& store);
// The same for a files folder, read on any thread.
qint64 storageUsed(const QString& filesFolder);

} // namespace Attachments
