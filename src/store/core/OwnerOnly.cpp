/*
 * Creates folders and files restricted to their owner and checks existing paths for ownership and
 * type. The folder functions and path checks work on the native path and mostly use lstat, so a
 * symbolic link is judged as itself and not by its target. makeOwnerOnlyFolder() and
 * isFreeOrOwnFile() leave the reason for a failure in errno. writeOwnerOnlyFile() instead returns
 * the error text, and nullopt means success.
 */
#include "store/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t ownerOnlyMode = 0700;

QByteArray ownerOnlyNative(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

bool makeOwnerOnlyFolder(const QString& path, ExistingFolder existing) {
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // The missing folders, outermost first. lstat: a link counts as there and is never replaced.
    QStringList missing;
    struct stat info {};
    // Climbs until something exists: for /a/b/c with only /a present, `missing` becomes /a/b,
    // /a/b/c. An error other than ENOENT, such as a denied search, ends the attempt.
    for (QString at = clean; ::lstat(ownerOnlyNative(at).constData(), &info) != 0;) {
        if (errno != ENOENT)
            return false;
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        // The root and "." are their own parents, so without this test the climb could go on for
        // ever.
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        const QByteArray native = ownerOnlyNative(folder);
        if (::mkdir(native.constData(), ownerOnlyMode) != 0) {
            // Made meanwhile by another thread of ours: it is there, as any folder already is.
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The umask may have taken bits from mkdir's mode; it can't have added any.
        if (::chmod(native.constData(), ownerOnlyMode) != 0)
            return false;
    }
    const QByteArray native = ownerOnlyNative(clean);
    if (existing == ExistingFolder::asItIs) {
        // stat follows links, so in this mode a link to a folder is accepted, and its permissions
        // are left alone.
        if (::stat(native.constData(), &info) != 0)
            return false;
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (::lstat(native.constData(), &info) != 0)
        return false;
    // In this mode the final path must itself be a folder of this user; a link or another user's
    // folder fails with EEXIST.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        errno = EEXIST;
        return false;
    }
    // 077 covers the group and other bits. A mode of 0755 leaves 055, so it is changed to 0700;
    // 0500 leaves nothing and stays as it is.
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), ownerOnlyMode) == 0;
}

bool isOwnPrivateFolder(const QString& path) {
    struct stat info {};
    return ::lstat(ownerOnlyNative(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool isFreeOrOwnFile(const QString& path) {
    struct stat info {};
    // A missing path counts as free; if lstat fails for another reason, the answer is false and
    // errno keeps that reason.
    if (::lstat(ownerOnlyNative(path).constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode) && info.st_uid == ::getuid())
        return true;
    errno = EEXIST;
    return false;
}

std::optional<QString> writeOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Set on the temporary file before anything is in it; commit() keeps the mode.
    if (!file.setPermissions(ownerOnlyFile) || file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Until commit() renames the temporary file into place, an existing file at `path` keeps its
    // old content.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Only the last suffix is kept at the end: "a.tar.gz" at 1000 becomes "a.tar-unreadable-1000.gz"
// in the same folder, and a name without a suffix gets no trailing dot.
QString unreadableCopyPath(const QString& path, qint64 secondsSinceEpoch) {
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-unreadable-") +
                               QString::number(secondsSinceEpoch) +
                               (suffix.isEmpty() ? QString() : u'.' + suffix));
}
