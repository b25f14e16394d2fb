#pragma once

#include <QString>

#include <optional>

// The user's desktop trash, as file managers keep it: "Trash/files" and "Trash/info" under the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share), or ".Trash-<uid>" at the top of the
// drive holding the file when that is another one.
namespace Trash {

// Moves the file or folder at `path` (a link is moved, never followed) into the trash with a note
// of where it came from. Nothing when it went, or when nothing is there (a link that leads nowhere
// counts as gone and stays); otherwise a sentence saying why not, and the file stays where it is.
// Nothing is ever written anywhere else. `nameInTrash`, when given, is the name it gets there
// (made one safe path component).
std::optional<QString> move(const QString& path, const QString& nameInTrash = {});

} // namespace Trash
