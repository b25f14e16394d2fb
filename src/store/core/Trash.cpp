#include "store/core/Trash.h"

#include "store/core/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder opened once, so every later step works on what was checked, whatever is renamed or
// linked in its place meanwhile.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : m_fd(fd) {}
    Folder(Folder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Folder& operator=(Folder&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    dev_t device() const {
        struct stat info;
        return ::fstat(m_fd, &info) == 0 ? info.st_dev : dev_t(-1);
    }

private:
    int m_fd = -1;
};

const QString notMade = QStringLiteral("Your Trash folder couldn't be made.");
const QString notOwn = QStringLiteral("Your Trash folder is a link or isn't yours.");

Folder openPath(const QString& path) {
    return Folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// `name` inside `parent`, made (0700) when missing: only a real folder of the user's, never
// through a link. The reason when it can't be had.
std::optional<QString> openOwnFolder(const Folder& parent, const char* name, Folder& folder) {
    if (::mkdirat(parent.fd(), name, 0700) != 0 && errno != EEXIST)
        return notMade;
    folder = Folder(::openat(parent.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!folder.isOpen() || ::fstat(folder.fd(), &info) != 0 || info.st_uid != ::geteuid()) {
        folder = Folder();
        return notOwn;
    }
    return std::nullopt;
}

struct TrashFolders {
    Folder files;
    Folder info;
    // Whether the note names the file from the folder holding the trash rather than from the root.
    QString pathBase;
};

std::optional<QString> openTrash(const Folder& parent, const char* name, TrashFolders& trash) {
    Folder top;
    if (auto problem = openOwnFolder(parent, name, top))
        return problem;
    if (auto problem = openOwnFolder(top, "files", trash.files))
        return problem;
    return openOwnFolder(top, "info", trash.info);
}

// The base of the user's own trash. A relative or empty XDG_DATA_HOME is no setting at all.
QString dataHome() {
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home) + QStringLiteral("/.local/share");
}

std::optional<QString> openHomeTrash(TrashFolders& trash) {
    const QString base = dataHome();
    // Made as the data folders of a new account are: every missing folder readable by the user only.
    if (base.isEmpty() || !makeOwnerOnlyFolder(base))
        return notMade;
    const Folder folder = openPath(base);
    if (!folder.isOpen())
        return notMade;
    trash.pathBase.clear();
    return openTrash(folder, "Trash", trash);
}

// Whether `path`, or the nearest folder above it that exists, is on `device`. True when there is no
// such path, so that no other drive's trash is taken for the user's own.
bool onDevice(const QString& path, dev_t device) {
    if (path.isEmpty())
        return true;
    QString at = path;
    struct stat info;
    while (::stat(QFile::encodeName(at).constData(), &info) != 0) {
        if (at == u"/")
            return true;
        at = QFileInfo(at).path();
    }
    return info.st_dev == device;
}

// The top of the drive `folder` lies on: the highest folder above it on the same device.
QString driveTop(const QString& folder, dev_t device) {
    QString top = folder;
    while (top != u"/") {
        const QString up = QFileInfo(top).path();
        struct stat info;
        if (::stat(QFile::encodeName(up).constData(), &info) != 0 || info.st_dev != device)
            break;
        top = up;
    }
    return top;
}

std::optional<QString> openDriveTrash(const QString& folder, dev_t device, TrashFolders& trash) {
    const QString top = driveTop(folder, device);
    const Folder topFolder = openPath(top);
    if (!topFolder.isOpen() || topFolder.device() != device)
        return QStringLiteral("The drive it is on has no Trash.");
    trash.pathBase = top;
    return openTrash(topFolder, QFile::encodeName(QStringLiteral(".Trash-%1").arg(::geteuid())).constData(),
                     trash);
}

// "contract.pdf", then "contract.2.pdf", "contract.3.pdf" …: a folder or a name without a suffix
// takes the number at its end. A long name is cut before its suffix to leave room for the note's
// ".trashinfo" within a file name's 255 bytes.
QString candidate(const QString& name, int attempt) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    const QString number = attempt == 1 ? QString() : QLatin1Char('.') + QString::number(attempt);
    while (stem.size() > 1 && QFile::encodeName(stem + number + suffix).size() > 245)
        stem.chop(stem.back().isLowSurrogate() ? 2 : 1);
    return stem + number + suffix;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// A name to show in the Trash as one file name: a slash or a control character can't be in one.
QString safeTrashName(const QString& wanted, const QString& fallback) {
    QString name;
    for (const QChar c : wanted)
        name += c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(u'_') : c;
    name = name.trimmed();
    if (name.isEmpty() || name == u"." || name == u"..")
        return fallback;
    return name;
}

std::optional<QString> moveInto(const TrashFolders& trash, const Folder& from, const QString& name,
                                const QString& originalPath, const QString& trashName) {
    const QString path =
        trash.pathBase.isEmpty() ? originalPath : QDir(trash.pathBase).relativeFilePath(originalPath);
    const QByteArray note =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + "\n";
    const QByteArray source = QFile::encodeName(name);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QByteArray entry = QFile::encodeName(candidate(trashName, attempt));
        const QByteArray infoName = entry + ".trashinfo";
        // The note is made new, never opened through a link or over a note already there.
        const int fd = ::openat(trash.info.fd(), infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return QStringLiteral("Its note in your Trash couldn't be written.");
        }
        const bool noted = writeAll(fd, note);
        ::close(fd);
        const auto dropNote = [&] { ::unlinkat(trash.info.fd(), infoName.constData(), 0); };
        if (!noted) {
            dropNote();
            return QStringLiteral("Its note in your Trash couldn't be written.");
        }
        struct stat taken;
        if (::fstatat(trash.files.fd(), entry.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            dropNote();
            continue;
        }
        int moved =
            ::renameat2(from.fd(), source.constData(), trash.files.fd(), entry.constData(), RENAME_NOREPLACE);
        // A file system that can't promise not to replace: the name was checked free just now.
        if (moved != 0 && errno == EINVAL)
            moved = ::renameat(from.fd(), source.constData(), trash.files.fd(), entry.constData());
        if (moved == 0)
            return std::nullopt;
        const int error = errno;
        dropNote();
        if (error == EEXIST)
            continue;
        if (error == ENOENT)
            return std::nullopt;
        return error == EXDEV ? QStringLiteral("Your Trash is on another drive.")
                              : QStringLiteral("It couldn't be moved there.");
    }
    return QStringLiteral("Your Trash already holds too many files of that name.");
}

} // namespace

std::optional<QString> Trash::move(const QString& path, const QString& nameInTrash) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return QStringLiteral("It couldn't be moved there.");
    const Folder from = openPath(file.absolutePath());
    struct stat info;
    if (!from.isOpen() ||
        ::fstatat(from.fd(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt; // already gone
    // A link that leads nowhere is left as it is, as a file already gone.
    struct stat target;
    if (S_ISLNK(info.st_mode) && ::fstatat(from.fd(), QFile::encodeName(name).constData(), &target, 0) != 0 &&
        errno == ENOENT)
        return std::nullopt;
    const dev_t device = from.device();
    const QString original = QDir::cleanPath(file.absoluteFilePath());
    const QString trashName = nameInTrash.isEmpty() ? name : safeTrashName(nameInTrash, name);

    TrashFolders home;
    const std::optional<QString> homeProblem = openHomeTrash(home);
    if (!homeProblem && home.files.device() == device)
        return moveInto(home, from, name, original, trashName);
    // On another drive than the user's trash: that drive's own trash, or nothing.
    if (homeProblem && onDevice(dataHome(), device))
        return homeProblem;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    TrashFolders drive;
    if (folder.isEmpty())
        return QStringLiteral("It couldn't be moved there.");
    if (auto problem = openDriveTrash(folder, device, drive))
        return problem;
    return moveInto(drive, from, name, QDir(folder).filePath(name), trashName);
}
