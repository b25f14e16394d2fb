/*
 * Copies files into an owner's folder under "Files", keeps their records in the database, and
 * takes both away again. Adding goes through makeOwnerFolder and copyFiles first and stores the
 * records afterwards, in one update; removing moves the copy to the Trash first and drops the
 * record only when that raised no problem. The functions that return an optional reason use
 * nullopt for "no problem", while those that take the store report through setLastError. Folders
 * that are links or belong to someone else are refused in both directions.
 */
#include "store/core/Attachments.h"

#include "model/core/Fmt.h"
#include "model/core/StoredFile.h"
#include "store/core/BackupFile.h"
#include "store/core/OwnerOnly.h"
#include "store/core/Store.h"
#include "store/core/Trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The three answers lead to different ends in trashInside: missing means there is nothing left to
// remove and counts as success, while refused is reported to the user.
enum class OwnerFolder { own, missing, refused };

// A folder a removal may take from: a real folder of the user's, never a link to one elsewhere.
OwnerFolder ownerFolderAt(const QString& path) {
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test below.
    struct stat info;
    // Only a path that isn't there counts as missing. With any other error, such as denied access,
    // nothing is known about the folder, so it is refused.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? OwnerFolder::missing : OwnerFolder::refused;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() ? OwnerFolder::own : OwnerFolder::refused;
}

// Moves `path` to the Trash when each of `folders` (from "Files" down) is a real folder of the
// user's. Removals refuse links inside the data folder as writes do: through a linked owner folder
// the file taken would be another folder's. Nothing to do when what is there is gone.
std::optional<QString> trashInside(const QStringList& folders, const QString& path,
                                   const QString& nameInTrash = {}) {
    struct stat info;
    // Only ENOENT ends the removal quietly; after another error the folder checks still run. Using
    // lstat, a stored link whose target is gone still counts as present.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return std::nullopt;
    for (const QString& folder : folders) {
        const OwnerFolder found = ownerFolderAt(folder);
        if (found == OwnerFolder::missing)
            return std::nullopt;
        if (found == OwnerFolder::refused)
            return QStringLiteral("The folder attached files are kept in is a link or isn't yours.");
    }
    return Trash::move(path, nameInTrash);
}
} // namespace

std::optional<QString> Attachments::trashStoredFile(const QString& filesFolder, const QUuid& ownerId,
                                                    const QString& storedName, const QString& name) {
    // A stored name that gives no path inside the owner's folder leaves nothing to move. That
    // reads as no problem, so removeFile and removeClientFile go on to drop the record.
    const auto path = StoredFile::path(filesFolder, ownerId, storedName);
    if (!path)
        return std::nullopt;
    return trashInside({filesFolder, QFileInfo(*path).path()}, *path, name);
}

std::optional<QString> Attachments::trashOwnerFolder(const QString& filesFolder, const QUuid& ownerId) {
    const QString folder = filesFolder + QLatin1Char('/') + StoredFile::ownerFolderName(ownerId);
    // The owner's folder is both the last folder checked and the thing moved, so a link in its
    // place is refused rather than trashed.
    return trashInside({filesFolder, folder}, folder);
}

QString Attachments::notTrashed(const QString& name, const QString& reason) {
    return Fmt::named(name) +
           QStringLiteral(" couldn't be moved to the Trash and stays in the data folder. ") + reason;
}

QString Attachments::keptOutOfTrash(const QString& name, const QString& reason) {
    return Fmt::named(name) + QStringLiteral(" couldn't be moved to the Trash, so it was kept. ") + reason;
}

bool Attachments::makeOwnerFolder(Store& store, const QUuid& ownerId) {
    const QString filesFolder = store.filesFolder();
    // Copies go only into real folders of the user's: a linked "Files" or owner's folder would
    // take them wherever it points.
    if (makeOwnerOnlyFolder(filesFolder, ExistingFolder::mustBeOwn) &&
        makeOwnerOnlyFolder(filesFolder + QLatin1Char('/') + StoredFile::ownerFolderName(ownerId),
                            ExistingFolder::mustBeOwn))
        return true;
    // errno is still that of the call that failed, so nothing that could change it may come
    // between. EEXIST means something is already there that mustBeOwn doesn't accept.
    store.setLastError(errno == EEXIST ? QStringLiteral("The folder attached files are kept in is a "
                                                        "link or isn't yours, so nothing was added.")
                                       : QStringLiteral("The folder for attached files couldn't be "
                                                        "made, so nothing was added."));
    return false;
}

// Copies and returns records but doesn't touch the database; the callers store them. A file that
// fails doesn't stop the rest: given a photo, a folder and a 30 MB video, it returns one record
// and sets two lines of problems.
QList<ProjectFile> Attachments::copyFiles(Store& store, const QStringList& paths, const QUuid& ownerId,
                                          const std::optional<QString>& category) {
    const QString filesFolder = store.filesFolder();
    if (!makeOwnerFolder(store, ownerId))
        return {};

    QList<ProjectFile> copied;
    QStringList tooLarge;
    QStringList notFiles;
    QStringList failures;
    for (const QString& source : paths) {
        const QFileInfo info(source);
        const QString name = info.fileName();
        // Only regular files, also through a link: a folder, a FIFO (opening it waits for a writer)
        // or a device is skipped. The copy checks again on the file it opened.
        if (info.exists() && !isAttachable(source)) {
            notFiles.append(name);
            continue;
        }
        const qint64 size = info.exists() ? std::max<qint64>(info.size(), 0) : 0;
        // The limit itself is allowed: 26214400 bytes (25 × 1024 × 1024) pass, one byte more
        // doesn't.
        if (size > maxFileBytes) {
            tooLarge.append(Fmt::named(name));
            continue;
        }
        const QString storedName = StoredFile::newStoredName(QString(), name);
        const auto target = StoredFile::path(filesFolder, ownerId, storedName);
        // Without a target the outcome is made a problem by hand, so it ends in the failure branch
        // below and *target is read only after a good copy.
        const BackupFile::Outcome outcome =
            target ? BackupFile::copyFile(source, *target, maxFileBytes)
                   : BackupFile::Outcome(BackupFile::Problem{QStringLiteral("The name can't be stored.")});
        // The copy applies the limit again, as the file may have grown since its size was read.
        // Both cases share one list, so the user reads the same message.
        if (outcome.tooLarge()) {
            tooLarge.append(Fmt::named(name));
            continue;
        }
        if (!outcome.ok()) {
            failures.append(QStringLiteral("Couldn't add ") + Fmt::named(name) + QStringLiteral(": ") +
                            outcome.errorDescription());
            continue;
        }
        // The size of what was copied, which is what is kept.
        ProjectFile file = ProjectFile::create(name, storedName, QFileInfo(*target).size());
        file.category = category;
        copied.append(file);
    }
    // Every problem of the call is shown, one per line: a later one must not hide an earlier one.
    if (!notFiles.isEmpty())
        failures.append(QStringLiteral("Only files can be added; skipped: ") +
                        notFiles.join(QStringLiteral(", ")));
    if (!tooLarge.isEmpty())
        failures.append(QStringLiteral("Files over 25 MB weren't added: ") +
                        tooLarge.join(QStringLiteral(", ")));
    // With no problems the last error is left as it was, not cleared.
    if (!failures.isEmpty())
        store.setLastError(failures.join(QLatin1Char('\n')));
    return copied;
}

// The project is looked up before copying, so an unknown id leaves no files behind on disk. The
// copying is done before the update, which then just appends the finished records.
void Attachments::addFiles(Store& store, const QUuid& projectId, const QStringList& paths) {
    if (!store.db().projects.containsId(projectId))
        return;
    const QList<ProjectFile> added = copyFiles(store, paths, projectId, std::nullopt);
    if (added.isEmpty())
        return;
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(projectId))
            project->files.append(added);
    });
}

void Attachments::addClientFiles(Store& store, const QUuid& clientId, const QStringList& paths,
                                 const std::optional<QString>& category) {
    if (!store.db().clients.containsId(clientId))
        return;
    const QList<ProjectFile> added = copyFiles(store, paths, clientId, category);
    if (added.isEmpty())
        return;
    store.update([&](Database& db) {
        if (Client* client = db.clients.editById(clientId)) {
            // A client's files are optional; fileList() gives a list to append to in either case.
            const QList<ProjectFile> files = client->fileList() + added;
            client->files = files.isEmpty() ? std::nullopt : std::optional<QList<ProjectFile>>(files);
        }
    });
}

bool Attachments::isRegularFile(const QString& path) {
    return BackupFile::isRegularFile(path);
}

bool Attachments::isAttachable(const QString& path) {
    // stat follows links, so a link to a regular file passes and a broken one doesn't. It opens
    // nothing, so a FIFO can't block here.
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QString> Attachments::fileUrl(const Store& store, const QUuid& ownerId,
                                            const ProjectFile& file) {
    return StoredFile::path(store.filesFolder(), ownerId, file.storedName);
}

// The order matters: were the record dropped first, a failed move would leave a copy on disk that
// no record names.
void Attachments::removeFile(Store& store, const QUuid& projectId, const QUuid& fileId) {
    const Project* project = store.db().projects.byId(projectId);
    if (!project)
        return;
    const auto file = std::find_if(project->files.begin(), project->files.end(),
                                   [&](const ProjectFile& f) { return f.id == fileId; });
    if (file == project->files.end())
        return;
    // The iterator points into the store's own list, so its names are used here, before the update
    // changes that list.
    if (const auto problem = trashStoredFile(store.filesFolder(), projectId, file->storedName, file->name)) {
        store.setLastError(keptOutOfTrash(file->name, *problem));
        return;
    }
    store.update([&](Database& db) {
        if (Project* project = db.projects.editById(projectId))
            project->files.removeIf([&](const ProjectFile& f) { return f.id == fileId; });
    });
}

void Attachments::removeClientFile(Store& store, const QUuid& clientId, const QUuid& fileId) {
    const Client* client = store.db().clients.byId(clientId);
    if (!client)
        return;
    // A copy of the list, held in a variable so that the iterator found below stays valid.
    const QList<ProjectFile> files = client->fileList();
    const auto file =
        std::find_if(files.begin(), files.end(), [&](const ProjectFile& f) { return f.id == fileId; });
    if (file == files.end())
        return;
    if (const auto problem = trashStoredFile(store.filesFolder(), clientId, file->storedName, file->name)) {
        store.setLastError(keptOutOfTrash(file->name, *problem));
        return;
    }
    store.update([&](Database& db) {
        if (Client* client = db.clients.editById(clientId)) {
            QList<ProjectFile> remaining = client->fileList();
            remaining.removeIf([&](const ProjectFile& f) { return f.id == fileId; });
            // When the last file goes, the field returns to nullopt rather than holding an empty
            // list.
            client->files = remaining.isEmpty() ? std::nullopt : std::optional<QList<ProjectFile>>(remaining);
        }
    });
}

qint64 Attachments::storageUsed(const Store& store) {
    return storageUsed(store.filesFolder());
}

// Sums sizes through the whole tree, hidden entries included. Without the FollowSymlinks flag the
// iterator doesn't enter linked folders, and a folder that doesn't exist yields no entries, so the
// result is 0.
qint64 Attachments::storageUsed(const QString& filesFolder) {
    qint64 total = 0;
    QDirIterator it(filesFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link is not a stored copy; its target may lie anywhere.
        if (info.isFile() && !info.isSymLink())
            total += std::max<qint64>(info.size(), 0);
    }
    return total;
}
