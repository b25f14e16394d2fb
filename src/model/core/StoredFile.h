#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// Where an attached file lives: Files/<OWNER-UUID>/<storedName>. Stored names come from data
// files and archives, so they are used only as one path component inside the owner's folder.
namespace StoredFile {
QString ownerFolderName(const QUuid& owner); // upper-case UUID text
bool isSafeComponent(const QString& name);    // one component: no "/", "\0", not "." or ".."
// A new stored name: `prefix`, a new UUID, "-" and the file's own name, shortened in the middle
// of the name (its extension kept) so the whole fits the file system's 255 bytes. The record
// keeps the original name to show.
QString newStoredName(const QString& prefix, const QString& name);
// The file's path, or nothing when the stored name can't be a file inside the owner's folder.
std::optional<QString> path(const QString& filesFolder, const QUuid& owner, const QString& storedName);
} // namespace StoredFile
