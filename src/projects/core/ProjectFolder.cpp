/*
 * Checks, opens and describes the folder linked to a project. The disk is asked again on each
 * call, because a folder can vanish or return while its path stays stored; open() and toolTip()
 * both rest on that same check.
 */
#include "projects/core/ProjectFolder.h"

#include "ui/core/Opener.h"

#include <QFileInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

bool ProjectFolder::exists(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return false;
    // A symbolic link to a folder counts as a folder.
    return QFileInfo(*path).isDir();
}

bool ProjectFolder::open(Store& store, const std::optional<QString>& path) {
    if (!exists(path))
        return false;
    // Found: a file manager that won't open it is told apart, in Store::lastError.
    Opener::open(store, QUrl::fromLocalFile(*path));
    return true;
}

ProjectFolder::LinkState ProjectFolder::state(const std::optional<QString>& path) {
    if (!path)
        return LinkState::none;
    return exists(path) ? LinkState::found : LinkState::missing;
}

QString ProjectFolder::toolTip(const std::optional<QString>& path) {
    switch (state(path)) {
    case LinkState::none:
        return QStringLiteral("Choose this project's folder");
    case LinkState::found:
        return QStringLiteral("Open ") + display(*path) + QStringLiteral(" in the file manager");
    case LinkState::missing:
        // Leaves the switch for the text below. The path can be dereferenced there because a
        // missing link has already returned as none.
        break;
    }
    return QStringLiteral("Folder not found: ") + display(*path);
}

QString ProjectFolder::display(const QString& path, const QString& home) {
    if (home.isEmpty())
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The added slash keeps a sibling from matching: with home "/home/me", "/home/me/Work" becomes
    // "~/Work" while "/home/me2/Work" stays whole.
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString ProjectFolder::display(const QString& path) {
    return display(path, homeFolder());
}

QString ProjectFolder::homeFolder() {
    // The user database, not $HOME, as the file manager knows the user's home.
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir)
        return {};
    return QString::fromLocal8Bit(entry->pw_dir);
}
