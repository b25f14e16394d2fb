#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// Where an attached file lives: Files/<OWNER-UUID>/<storedName>. Stored names come from data
// files and archives, so they are used only as one path component inside the owner's folder.
namespace StoredFile {
QString ownerFolderName(const QUuid& owner); // upper-case UUID text
bool isSafeComponent(const QString& name);    // one component: no "/", "\0", not "." or ".."
// The file's path, or nothing when the stored name can't be a file inside the owner's folder.
std::optional<QString> path(const QString& filesFolder, const QUuid& owner, const QString& storedName);
} // namespace StoredFile
