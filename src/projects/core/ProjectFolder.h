#pragma once

#include <QString>

#include <optional>

class Store;

// A project's link to a folder on disk. Here a link is the folder's path: there are no
// security-scoped bookmarks, so nothing is remembered beside it and the path is used as it is.
namespace ProjectFolder {

// Whether the path names an existing folder; nothing, an empty path or a file is not found.
bool exists(const std::optional<QString>& path);
// Opens the folder in the file manager; false when it isn't found. A file manager that won't open
// it is told in Store::lastError.
bool open(Store& store, const std::optional<QString>& path);

// No folder linked, linked and there, linked but not found (an empty path counts as not found).
enum class LinkState { none, found, missing };
LinkState state(const std::optional<QString>& path);
// "Choose this project's folder", "Open ~/Work in the file manager", "Folder not found: ~/Work".
QString toolTip(const std::optional<QString>& path);

// The path with the home folder written "~"; `home` empty leaves it unchanged.
QString display(const QString& path, const QString& home);
// The same with the current user's home folder from the user database.
QString display(const QString& path);
// The home folder recorded for the current user; empty when there is none.
QString homeFolder();

} // namespace ProjectFolder
