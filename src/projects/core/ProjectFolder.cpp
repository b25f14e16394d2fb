#include "projects/core/ProjectFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

bool ProjectFolder::exists(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return false;
    return QFileInfo(*path).isDir();
}

bool ProjectFolder::open(const std::optional<QString>& path) {
    if (!exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
}

QString ProjectFolder::display(const QString& path, const QString& home) {
    if (home.isEmpty())
        return path;
    if (path == home)
        return QStringLiteral("~");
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
