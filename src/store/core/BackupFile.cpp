/*
 * Writes, reads and merges backups, which are a "db.json" with an optional "Files" tree and
 * manifest, as a zip or a plain folder. Writing builds the archive in a part file beside the
 * destination and renames it into place when it is complete and synced. Reading a zip first plans
 * all entries against the limits, then unpacks into a private temporary folder that lives as long
 * as the returned contents hold it. Single files are copied through a temporary file in the same
 * way. Failures travel upward as a sentence for the user in an Outcome or Result.
 */
#include "store/core/BackupFile.h"

#include "model/core/PageBuffer.h"
#include "model/core/StoredFile.h"
#include "store/core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString notAFolderBackup = QStringLiteral("That folder isn't a Tamrel Studio backup.");
const QString notAZipBackup = QStringLiteral("That zip isn't a Tamrel Studio backup.");
const QString zipFailed = QStringLiteral("The zip file couldn't be read or written.");
const QString unsafeEntry =
    QStringLiteral("That zip can't be imported safely: an item in it would be unpacked outside its folder.");
const QString linkEntry =
    QStringLiteral("That zip can't be imported safely: it holds a link or a special file.");
const QString tooManyEntries = QStringLiteral("That zip holds too many items to import.");
const QString tooLarge = QStringLiteral("That zip is too large to import.");
const QString entryTooLarge =
    QStringLiteral("That zip can't be imported safely: an item in it is larger than any backup holds.");
const QString packedTooTightly = QStringLiteral(
    "That zip can't be imported safely: an item in it would unpack to far more than its packed size.");
const QString noRoom = QStringLiteral(
    "That zip can't be imported safely: unpacking it needs more space than the disk has free.");
const QString moreThanDeclared =
    QStringLiteral("That zip can't be imported safely: an item in it holds more than it declares.");

// Files are copied and unpacked in steps of this size, so memory use doesn't grow with the file.
constexpr qint64 chunkSize = 1024 * 1024;

BackupFile::Problem problem(const QString& text) {
    return BackupFile::Problem{text};
}

// Qt's thread-safe strerror.
QString systemError(int error) {
    return qt_error_string(error);
}

// Names only the last path component: “db.json” couldn't be read: … . The three texts are filled
// in by one arg() call, so a "%2" inside a file name isn't taken for a placeholder.
BackupFile::Problem fileProblem(const QString& path, const char* verb, const QString& reason) {
    return problem(QStringLiteral("“%1” couldn't be %2: %3.")
                       .arg(QFileInfo(path).fileName(), QLatin1String(verb), reason));
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// lstat-based checks: links are never followed into or out of a backup.
bool lstatPath(const QString& path, struct stat& info) {
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

// Tells whether the name is taken. A link counts even when its target is gone, which
// QFileInfo::exists() would report as nothing there.
bool somethingAt(const QString& path) {
    struct stat info;
    return lstatPath(path, info);
}

bool isRealFolder(const QString& path) {
    struct stat info;
    return lstatPath(path, info) && S_ISDIR(info.st_mode);
}

// Makes `path` a folder of mode 0700 unless a real folder is already there; a link is refused.
BackupFile::Outcome makePrivateFolder(const QString& path) {
    // A real folder already present is accepted with the mode it has. Nothing may run between the
    // failed call and the reading of errno below, or the reason shown would be another call's.
    if (isRealFolder(path) || makeOwnerOnlyFolder(path, ExistingFolder::mustBeOwn))
        return std::monostate{};
    return fileProblem(path, "created", systemError(errno));
}

// Makes `root`/parts[0]/… as private folders, each part being one path component.
BackupFile::Outcome makePrivateFolders(const QString& root, const QStringList& parts) {
    // Goes from the top down, so a link at a middle component is refused before anything is made
    // beneath it. For parts "a" and "b" it makes root/a, then root/a/b. With no parts it succeeds
    // without touching `root`.
    QString path = root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (auto made = makePrivateFolder(path); !made.ok())
            return made;
    }
    return std::monostate{};
}

BackupFile::Result<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileProblem(path, "read", file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() has no failure value of its own; without this check a read that broke off would
    // pass as a shorter file.
    if (file.error() != QFileDevice::NoError)
        return fileProblem(path, "read", file.errorString());
    return bytes;
}

std::optional<QString> entryBeside(const QString& file, const QString& name) {
    const QString path = QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    return std::nullopt;
}

// Canonical UUID text in either case: 8-4-4-4-12 hexadecimal digits.
bool isUuidText(const QString& name) {
    if (name.size() != 36)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23, which makes 36
        // characters in all.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The range test comes first because isxdigit() is only defined for values that fit an
        // unsigned char.
        if (dash ? name[i] != QLatin1Char('-') : name[i].unicode() > 0x7f || !isxdigit(name[i].unicode()))
            return false;
    }
    return true;
}

// ---- packing

struct ZipWriter {
    // Owned here: any return before a successful zip_close() discards the unfinished archive
    // through the destructor. After that close the pointer must be set to null, as libzip has
    // freed the archive.
    zip_t* archive = nullptr;
    QString failure;

    ~ZipWriter() {
        if (archive)
            zip_discard(archive);
    }

    bool setAttributes(zip_int64_t index, mode_t mode, time_t modified) {
        // Unix mode in the high half; the low byte keeps the MS-DOS folder flag for other tools.
        const zip_uint32_t dosFolder = S_ISDIR(mode) ? 0x10 : 0;
        // A folder of mode 0700 gives 0x41C0 in the high half and 0x10 in the low byte, so
        // 0x41C00010; a file of mode 0600 gives 0x81800000. The cast comes before the shift so
        // that the top bit lands in an unsigned value.
        if (zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (zip_uint32_t(mode) << 16) | dosFolder) != 0 ||
            zip_file_set_mtime(archive, zip_uint64_t(index), modified, 0) != 0) {
            failure = zipFailed;
            return false;
        }
        return true;
    }

    bool addFolder(const QString& name, time_t modified) {
        const zip_int64_t index = zip_dir_add(archive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            failure = zipFailed;
            return false;
        }
        // The mode is fixed, not taken from the folder on disk, so that the archive doesn't carry
        // wider permissions along.
        return setAttributes(index, S_IFDIR | 0700, modified);
    }

    // Takes over `source` in every case: the archive owns it once it is added, and it is freed
    // here when adding fails. Null is accepted and reported as a failure, so callers can pass the
    // result of a zip_source_… call straight in.
    bool addSource(const QString& name, zip_source_t* source, time_t modified) {
        if (!source) {
            failure = zipFailed;
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            failure = zipFailed;
            return false;
        }
        return setAttributes(index, S_IFREG | 0600, modified);
    }

    // Adds the folder at `path` as `name` with everything in it. Links and special files are left
    // out: they could point anywhere, and an importer would refuse them.
    bool addTree(const QString& path, const QString& name) {
        struct stat info;
        if (!lstatPath(path, info))
            return fail(fileProblem(path, "read", systemError(errno)));
        if (!addFolder(name, info.st_mtime))
            return false;
        QDir folder(path);
        // Listing an unreadable folder just gives an empty list. Without this test its files would
        // be missing from the backup with no error.
        if (!folder.isReadable())
            return fail(fileProblem(path, "read", systemError(EACCES)));
        const QFileInfoList entries = folder.entryInfoList(
            QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString entryPath = entry.filePath();
            const QString entryName = name + QLatin1Char('/') + entry.fileName();
            struct stat entryInfo;
            if (!lstatPath(entryPath, entryInfo))
                return fail(fileProblem(entryPath, "read", systemError(errno)));
            if (S_ISDIR(entryInfo.st_mode)) {
                if (!addTree(entryPath, entryName))
                    return false;
            } else if (S_ISREG(entryInfo.st_mode)) {
                // Checked now because libzip reads the file only when the archive is closed, and a
                // failure there gives just the general zip sentence, without the file's name.
                if (::access(nativePath(entryPath).constData(), R_OK) != 0)
                    return fail(fileProblem(entryPath, "read", systemError(errno)));
                // Offset 0 and length -1 stand for the whole file. Its contents are read during
                // zip_close(), so the file must still be there then.
                zip_source_t* source = zip_source_file(archive, nativePath(entryPath).constData(), 0, -1);
                if (!addSource(entryName, source, entryInfo.st_mtime))
                    return false;
            }
        }
        return true;
    }

    // Keeps the sentence for write() to return, and gives false so that a caller can leave with
    // `return fail(…)`.
    bool fail(const BackupFile::Problem& p) {
        failure = p.errorDescription;
        return false;
    }
};

// ---- unpacking

enum class EntryKind { folder, file };

// One archive entry that passed the checks. `parts` is never empty, and `size` is the declared
// unpacked size, which stays 0 for a folder.
struct PlannedEntry {
    zip_uint64_t index = 0;
    QStringList parts;
    EntryKind kind = EntryKind::file;
    qint64 size = 0;
};

// Splits an entry name into path components, or fails when the name could reach outside the
// target: absolute, "..", ".", empty components, backslashes, control characters.
std::optional<QStringList> entryParts(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    QString body = name;
    // Folder entries end in a slash. Just one is taken off, so "a/b/" gives "a" and "b", while
    // "a//" still yields an empty component for the check below.
    if (body.endsWith(QLatin1Char('/')))
        body.chop(1);
    const QStringList parts = body.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!StoredFile::isSafeComponent(part))
            return std::nullopt;
    }
    return parts;
}

// Closes by discarding, since an archive opened for reading has nothing to write back.
struct ZipReader {
    zip_t* archive = nullptr;
    ~ZipReader() {
        if (archive)
            zip_discard(archive);
    }
};

struct ZipEntryFile {
    zip_file_t* file = nullptr;
    ~ZipEntryFile() {
        if (file)
            zip_fclose(file);
    }
};

// What an entry may hold at most: the workspace file is the one large item of a backup.
qint64 entryCap(const QStringList& parts) {
    // Goes by the last component alone, so "db.json" gets the larger cap at any depth. Needs at
    // least one part, which entryParts() guarantees, as split() never returns an empty list here.
    return parts.last() == QLatin1String("db.json") ? BackupFile::maxWorkspaceEntryBytes
                                                    : BackupFile::maxFileEntryBytes;
}

qint64 freeSpace(const QString& target, const BackupFile::Limits& limits) {
    // A value given in the limits replaces the measurement of the disk.
    if (limits.freeBytes)
        return *limits.freeBytes;
    const QStorageInfo storage(target);
    // Unknown: the writes themselves will fail if the disk is full.
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return std::numeric_limits<qint64>::max();
    return storage.bytesAvailable();
}

// Checks the archive's directory without unpacking any data, and returns the entries in archive
// order or the first problem met. The sizes are those the archive declares; unpackFile() holds the
// real data to them.
BackupFile::Result<QList<PlannedEntry>> planUnpacking(zip_t* archive, const QString& target,
                                                      const BackupFile::Limits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return problem(zipFailed);
    // Tested before the list is reserved, so an enormous count can't claim memory first.
    if (count > limits.maxEntries)
        return problem(tooManyEntries);

    QList<PlannedEntry> plan;
    plan.reserve(count);
    qint64 total = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` which fields it filled in. An entry without a name or either
        // size can't be judged, so the whole archive is refused.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
            return problem(zipFailed);
        const QString name = QString::fromUtf8(stat.name);
        const std::optional<QStringList> parts = entryParts(name);
        if (!parts)
            return problem(unsafeEntry);

        PlannedEntry entry;
        entry.index = index;
        entry.parts = *parts;
        entry.kind = name.endsWith(QLatin1Char('/')) ? EntryKind::folder : EntryKind::file;

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
            return problem(zipFailed);
        if (system == ZIP_OPSYS_UNIX) {
            // The file type sits in the high half of the attributes, as ZipWriter writes it. A
            // type of 0 means none was recorded, and the kind taken from the name stands. Archives
            // from other systems are judged by the trailing slash alone.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFDIR)
                entry.kind = EntryKind::folder;
            else if (type != 0 && type != S_IFREG)
                return problem(linkEntry);
        }

        if (entry.kind == EntryKind::file) {
            // Compared as unsigned before the conversion to qint64, where a huge declared size
            // would turn negative and slip under the cap.
            if (stat.size > zip_uint64_t(entryCap(entry.parts)))
                return problem(entryTooLarge);
            entry.size = qint64(stat.size);
            // Dividing the size avoids the overflow that multiplying the packed size could bring.
            // Small entries are exempt up to the floor, since short repetitive data can pack very
            // tightly by nature.
            if (entry.size > BackupFile::compressionRatioFloorBytes &&
                entry.size / BackupFile::maxCompressionRatio > qint64(stat.comp_size))
                return problem(packedTooTightly);
            // Holds `total` within the limit after each entry. With a limit of 100 and 70 already
            // planned, an entry of 40 is refused although it would fit alone.
            if (entry.size > limits.maxBytes || total + entry.size > limits.maxBytes)
                return problem(tooLarge);
            total += entry.size;
        }
        plan.append(entry);
    }
    // Compared once for the whole plan, so a lack of room shows before the first file is written.
    // A plan that needs exactly the free space passes.
    if (total > freeSpace(target, limits))
        return problem(noRoom);
    return plan;
}

// Streams one planned entry into a new file. `written` runs on across all entries of the archive,
// so the limit on the total holds for real bytes as well as declared ones.
BackupFile::Outcome unpackFile(zip_t* archive, const PlannedEntry& entry, const QString& path,
                               qint64& written, const BackupFile::Limits& limits) {
    QFile out(path);
    // NewOnly: never replaces or follows anything already there.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
        return fileProblem(path, "written", out.errorString());
    // Set only after the file was opened as new, so a failure removes what this call made and not
    // a file that was there before. A second entry of the same name fails at the open and leaves
    // the first one alone.
    auto removePartial = qScopeGuard([&out] { out.remove(); });
    ZipEntryFile in{zip_fopen_index(archive, entry.index, 0)};
    if (!in.file)
        return problem(zipFailed);
    PageBuffer buffer(chunkSize);
    qint64 entryBytes = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.file, buffer.data(), buffer.size());
        if (got < 0)
            return problem(zipFailed);
        if (got == 0)
            break;
        entryBytes += got;
        written += got;
        // The declared size may lie; the data is what counts.
        if (entryBytes > entry.size)
            return problem(moreThanDeclared);
        if (written > limits.maxBytes)
            return problem(tooLarge);
        if (out.write(buffer.data(), got) != got)
            return fileProblem(path, "written", out.errorString());
    }
    // QFile buffers its writes, so a full disk may show only here. The guard is released after
    // this has succeeded.
    if (!out.flush())
        return fileProblem(path, "written", out.errorString());
    removePartial.dismiss();
    return std::monostate{};
}

// What a manifest says was left out; nothing when there is none or it can't be read: it only
// adds to what the import question says.
QStringList readLeftOut(const QString& path) {
    constexpr qint64 maxManifestBytes = 16 * 1024 * 1024;
    // The size is tested before reading, so an oversized manifest is never loaded. Text that isn't
    // valid JSON gives an empty object further down, and so an empty list.
    if (!BackupFile::isRegularFile(path) || QFileInfo(path).size() > maxManifestBytes)
        return {};
    const BackupFile::Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes.ok())
        return {};
    QStringList out;
    for (const QJsonValue& entry :
         QJsonDocument::fromJson(bytes.value()).object().value(u"leftOut").toArray())
        if (entry.isString())
            out.append(entry.toString());
    return out;
}

} // namespace

QString BackupFile::topFolderName() {
    return QStringLiteral("Tamrel Studio backup");
}

QString BackupFile::manifestName() {
    return QStringLiteral("manifest.json");
}

QString BackupFile::suggestedFileName(const QDateTime& now) {
    // The day is the UTC one: at 23:30 on 7 March 2024, five hours behind UTC, the name is
    // "VedoveRevuze-backup-2024-03-08.zip".
    return QStringLiteral("VedoveRevuze-backup-") +
           QLocale::c().toString(now.toUTC().date(), QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

BackupFile::Outcome BackupFile::write(const QString& dbPath, const QString& filesFolder,
                                      const QString& destination, const Progress& progress,
                                      const QStringList& leftOut) {
    // Read into memory before anything is created, so an unreadable file leaves no trace. The
    // archive refers to these bytes without copying them, so they must live until zip_close().
    const Result<QByteArray> db = readWholeFile(dbPath);
    if (!db.ok())
        return Problem{db.errorDescription()};
    struct stat dbInfo;
    const time_t dbModified = lstatPath(dbPath, dbInfo) ? dbInfo.st_mtime : time(nullptr);

    const QFileInfo target(destination);
    // Made in the destination's own folder because rename() works only within one file system. The
    // random part keeps two backups running at once from sharing a file.
    const QString temporary = target.absolutePath() + QStringLiteral("/.VedoveRevuze-backup-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QStringLiteral(".part");
    const auto removeTemporary = [&] { QFile::remove(temporary); };

    // The part file is made private before libzip sees it: libzip writes into a scratch file that
    // takes the mode of the file it replaces, so no byte of the archive is ever readable by others.
    const int created =
        ::open(nativePath(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created < 0)
        return problem(zipFailed);
    ::close(created);

    ZipWriter writer;
    int error = 0;
    // ZIP_TRUNCATE makes libzip start from an empty archive instead of trying to read the
    // placeholder as one.
    writer.archive = zip_open(nativePath(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!writer.archive) {
        removeTemporary();
        return problem(zipFailed);
    }
    // libzip reports while closing, as that is when it does the work, in steps of at least 0.01,
    // or one percent. It gets a plain pointer to `progress`, which the caller's reference keeps
    // alive for the whole call.
    if (progress)
        zip_register_progress_callback_with_state(
            writer.archive, 0.01,
            [](zip_t*, double share, void* state) { (*static_cast<const Progress*>(state))(share); }, nullptr,
            const_cast<Progress*>(&progress));

    const QString top = topFolderName();
    // The && chain stops at the first failure, so no source is created for an archive that has
    // already failed. The final 0 tells libzip not to free the buffer, which belongs to `db`.
    bool built = writer.addFolder(top, dbModified) &&
                 writer.addSource(top + QStringLiteral("/db.json"),
                                  zip_source_buffer(writer.archive, db.value().constData(),
                                                    zip_uint64_t(db.value().size()), 0),
                                  dbModified);
    // Only an archive with something to say has a manifest; it must live until the archive is
    // closed, as libzip reads it then.
    QByteArray manifest;
    if (built && !leftOut.isEmpty()) {
        manifest =
            QJsonDocument(QJsonObject{{QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut)}})
                .toJson(QJsonDocument::Compact);
        built = writer.addSource(
            top + QLatin1Char('/') + manifestName(),
            zip_source_buffer(writer.archive, manifest.constData(), zip_uint64_t(manifest.size()), 0),
            dbModified);
    }
    // A missing "Files" matches neither branch and is no error: the archive then holds the records
    // alone. A plain file of that name is stored as it is, without a tree.
    if (built && QFileInfo(filesFolder).isDir())
        built = writer.addTree(filesFolder, top + QStringLiteral("/Files"));
    else if (built && isRegularFile(filesFolder))
        built = writer.addSource(top + QStringLiteral("/Files"),
                                 zip_source_file(writer.archive, nativePath(filesFolder).constData(), 0, -1),
                                 dbModified);
    if (!built) {
        removeTemporary();
        return problem(writer.failure.isEmpty() ? zipFailed : writer.failure);
    }

    // Closing writes the archive (libzip writes it aside and renames it onto `temporary`).
    if (zip_close(writer.archive) != 0) {
        removeTemporary();
        return problem(zipFailed);
    }
    writer.archive = nullptr;

    QFile written(temporary);
    // Synced before the rename, so that after a crash the destination doesn't name an archive
    // whose data never reached the disk. The earlier backup stays in place until then.
    if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0) {
        const QString reason = written.errorString();
        removeTemporary();
        return fileProblem(destination, "written", reason);
    }
    written.close();
    // rename(2) puts the finished archive in place in one step, replacing any earlier file.
    if (::rename(nativePath(temporary).constData(), nativePath(destination).constData()) != 0) {
        // Saved first, because removing the temporary file may change errno.
        const int renameError = errno;
        removeTemporary();
        return fileProblem(destination, "written", systemError(renameError));
    }
    return std::monostate{};
}

// Looks in the folder itself, then one level down in name order, and takes the first hit. The
// second step finds "Tamrel Studio backup/db.json" when the parent folder was chosen or a zip was
// unpacked. Deeper levels aren't searched.
std::optional<QString> BackupFile::findRecords(const QString& folder) {
    const QString direct = folder + QStringLiteral("/db.json");
    if (QFileInfo::exists(direct))
        return direct;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString candidate = folder + QLatin1Char('/') + entry + QStringLiteral("/db.json");
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

BackupFile::Result<BackupFile::TemporaryFolder> BackupFile::temporaryFolder() {
    // QTemporaryDir makes an unpredictable folder of mode 0700, so nothing inside it can be
    // reached or prepared by another user of the shared temporary directory.
    auto holder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/VedoveRevuze-XXXXXX"));
    if (!holder->isValid())
        return problem(holder->errorString());
    const QString path = holder->path() + QStringLiteral("/VedoveRevuzeBackup-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (auto made = makePrivateFolder(path); !made.ok())
        return Problem{made.errorDescription()};
    // The path is valid only while some copy of `holder` lives; the last one to go deletes the
    // folder and all it contains.
    return TemporaryFolder{holder, path};
}

// `target` should already exist: only folders below it are made here, so an entry at the top such
// as "db.json" would find nowhere to go. A failure midway leaves the files unpacked so far, and
// removing them is up to the caller.
BackupFile::Outcome BackupFile::unpack(const QString& archive, const QString& target, const Limits& limits) {
    int error = 0;
    ZipReader reader{zip_open(nativePath(archive).constData(), ZIP_RDONLY, &error)};
    if (!reader.archive)
        return problem(zipFailed);

    // Check every entry before writing any of them.
    const Result<QList<PlannedEntry>> plan = planUnpacking(reader.archive, target, limits);
    if (!plan.ok())
        return Problem{plan.errorDescription()};

    const QString root = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    qint64 written = 0;
    for (const PlannedEntry& entry : plan.value()) {
        const QString path = root + QLatin1Char('/') + entry.parts.join(QLatin1Char('/'));
        // A second check on the joined path, besides the one on the name. The slash at the end
        // matters: without it "/t/outside" would pass as lying in "/t/out".
        if (!QDir::cleanPath(path).startsWith(root + QLatin1Char('/')))
            return problem(unsafeEntry);
        if (entry.kind == EntryKind::folder) {
            if (auto made = makePrivateFolders(root, entry.parts); !made.ok())
                return made;
            continue;
        }
        // An archive may list a file without its folders, or ahead of them. For "a/b/c.txt" this
        // makes "a" and "a/b"; for a file at the top it makes nothing.
        if (auto made = makePrivateFolders(root, entry.parts.mid(0, entry.parts.size() - 1)); !made.ok())
            return made;
        if (auto done = unpackFile(reader.archive, entry, path, written, limits); !done.ok())
            return done;
    }
    return std::monostate{};
}

// Accepts a folder, a zip, or any other file, which is taken to be the records themselves. The
// records are returned as raw bytes and aren't parsed here, so success doesn't mean that they
// decode.
BackupFile::Result<BackupFile::Contents> BackupFile::read(const QString& path, const Limits& limits) {
    const QFileInfo chosen(path);
    Contents contents;
    // Tested before the suffix, so a folder whose name ends in ".zip" is read as a folder.
    if (chosen.isDir()) {
        const std::optional<QString> records = findRecords(path);
        if (!records)
            return problem(notAFolderBackup);
        contents.dbPath = *records;
    } else if (chosen.suffix().toLower() == QLatin1String("zip")) {
        Result<TemporaryFolder> folder = temporaryFolder();
        if (!folder.ok())
            return Problem{folder.errorDescription()};
        const QString out = folder.value().path + QStringLiteral("/out");
        if (auto made = makePrivateFolder(out); !made.ok())
            return Problem{made.errorDescription()};
        // On any failure below the holder goes out of scope and takes the unpacked tree with it.
        if (auto unpacked = unpack(path, out, limits); !unpacked.ok())
            return Problem{unpacked.errorDescription()};
        const std::optional<QString> records = findRecords(out);
        if (!records)
            return problem(notAZipBackup);
        contents.dbPath = *records;
        // Passes the temporary folder's life on to the result. Without it the folder would be
        // deleted at the end of this branch, before the records are read below.
        contents.unpacked = folder.value().holder;
    } else {
        contents.dbPath = path;
    }

    Result<QByteArray> bytes = readWholeFile(contents.dbPath);
    if (!bytes.ok())
        return Problem{bytes.errorDescription()};
    contents.dbBytes = std::move(bytes.value());
    // "Files" and the manifest are looked for beside the records that were found, not in the
    // chosen folder, as the records may lie one level down.
    contents.files = entryBeside(contents.dbPath, QStringLiteral("Files"));
    contents.leftOut =
        readLeftOut(QFileInfo(contents.dbPath).absolutePath() + QLatin1Char('/') + manifestName());
    return contents;
}

// With "a" and ".zip" it tries "a.zip", "a-2.zip", "a-3.zip" and so on. The name is free only at
// the moment of the test; copyFile() checks again and doesn't replace a file that came in between.
QString BackupFile::unusedPath(const QString& stem, const QString& extension) {
    QString path = stem + extension;
    for (int n = 2; somethingAt(path); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + extension;
    return path;
}

bool BackupFile::isRegularFile(const QString& path) {
    struct stat info;
    // Looks at the name itself, so a link gives false even when it points at a regular file.
    return lstatPath(path, info) && S_ISREG(info.st_mode);
}

// Differs from copyFile() in refusing a link at `from`, which copyFile() would open and follow to
// its target.
BackupFile::Outcome BackupFile::copyRegularFile(const QString& from, const QString& to,
                                                std::optional<qint64> maxBytes) {
    if (!isRegularFile(from))
        return fileProblem(from, "read", QStringLiteral("it isn't a regular file"));
    return copyFile(from, to, maxBytes);
}

BackupFile::Outcome BackupFile::copyFile(const QString& from, const QString& to,
                                         std::optional<qint64> maxBytes) {
    // Opened without waiting on a pipe, then checked on the open file itself, so nothing can be
    // swapped in between the check and the read.
    const int fd = ::open(nativePath(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fileProblem(from, "read", systemError(errno));
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fileProblem(from, "read", QStringLiteral("it isn't a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once the open succeeds, `in` owns the descriptor and closes it on each way out. Until then
    // it has to be closed by hand.
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fileProblem(from, "read", in.errorString());
    }
    // An early answer that saves copying a large file for nothing. The rename at the end settles
    // the matter.
    if (somethingAt(to))
        return fileProblem(from, "copied",
                           QStringLiteral("an item named “%1” already exists").arg(QFileInfo(to).fileName()));
    // A short fixed template: stored names may already be near the file-name length limit.
    QTemporaryFile out(QFileInfo(to).absolutePath() + QStringLiteral("/.tamrel-copy-XXXXXX"));
    if (!out.open())
        return fileProblem(to, "written", out.errorString());
    PageBuffer buffer(chunkSize);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return fileProblem(from, "read", in.errorString());
        if (got == 0)
            break;
        copied += got;
        // Counts the bytes really read, so a file that grows during the copy is caught too. A file
        // of exactly `maxBytes` passes, and one byte more fails. The flag lets the caller tell
        // this case from the other failures.
        if (maxBytes && copied > *maxBytes) {
            BackupFile::Problem large = fileProblem(from, "copied", QStringLiteral("it is too large"));
            large.tooLarge = true;
            return large;
        }
        if (out.write(buffer.data(), got) != got)
            return fileProblem(to, "written", out.errorString());
    }
    // Data and mode are settled while the file still has its temporary name, so under the final
    // name it is complete and private from the start.
    if (!out.flush() || ::fsync(out.handle()) != 0 || !out.setPermissions(ownerOnlyFile))
        return fileProblem(to, "written", out.errorString());
    // QTemporaryFile::rename never replaces an existing file.
    if (!out.rename(to)) {
        // Looks again to tell a name taken during the copy from a failed write, as the two need
        // different sentences.
        if (somethingAt(to))
            return fileProblem(
                from, "copied",
                QStringLiteral("an item named “%1” already exists").arg(QFileInfo(to).fileName()));
        return fileProblem(to, "written", out.errorString());
    }
    // The object now goes by the final name, so leaving auto-removal on would delete the finished
    // copy when it goes out of scope.
    out.setAutoRemove(false);
    return std::monostate{};
}

// Merges stored files laid out as <UUID>/<name> into `to`. It stops at the first failure and keeps
// what was copied by then; another run skips those files and carries on with the rest.
BackupFile::Outcome BackupFile::addFiles(const QString& from, const QString& to) {
    QDir source(from);
    // QDir gives no reason of its own, so the matching system error is chosen here: no access if
    // the folder exists, not found otherwise.
    if (!source.exists() || !source.isReadable())
        return fileProblem(from, "read", systemError(source.exists() ? EACCES : ENOENT));
    // Never into a link: the stored files would be unpacked wherever it points.
    if (auto made = makePrivateFolder(to); !made.ok())
        return made;

    const QStringList owners =
        source.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& owner : owners) {
        const QString ownerSource = from + QLatin1Char('/') + owner;
        // The listing can include links to folders, which the second test drops. Folders not named
        // by a UUID are passed over without an error.
        if (!isUuidText(owner) || !isRealFolder(ownerSource))
            continue;
        const QString ownerTarget = to + QLatin1Char('/') + owner;
        if (auto made = makePrivateFolder(ownerTarget); !made.ok())
            return made;
        QDir ownerFolder(ownerSource);
        if (!ownerFolder.isReadable())
            return fileProblem(ownerSource, "read", systemError(EACCES));
        const QStringList stored = ownerFolder.entryList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : stored) {
            const QString fileSource = ownerSource + QLatin1Char('/') + name;
            const QString fileTarget = ownerTarget + QLatin1Char('/') + name;
            // Unsuitable names, links and special files are skipped rather than reported, so one
            // odd item doesn't stop the merge.
            if (!StoredFile::isSafeComponent(name) || !isRegularFile(fileSource))
                continue;
            // An attached file that is already there is never replaced or compared.
            if (somethingAt(fileTarget))
                continue;
            if (auto copied = copyFile(fileSource, fileTarget); !copied.ok())
                return copied;
        }
    }
    return std::monostate{};
}

// Returns the entries that have no regular file under `filesFolder`, in their given order. An
// entry must have the form "owner/name": "a/b/c" or a bare "a" is listed as absent without a look
// at the disk, and so is one with an unsuitable component, which keeps the lookup inside the
// folder.
QStringList BackupFile::notIn(const QStringList& storedFiles, const QString& filesFolder) {
    QStringList out;
    for (const QString& relative : storedFiles) {
        const QStringList parts = relative.split(QLatin1Char('/'));
        if (parts.size() != 2 || !StoredFile::isSafeComponent(parts[0]) ||
            !StoredFile::isSafeComponent(parts[1]) ||
            !isRegularFile(filesFolder + QLatin1Char('/') + relative))
            out.append(relative);
    }
    return out;
}

// Counts the files that would be found in neither place. Of three entries, one in the data folder,
// one in the backup and one in neither, the result is 1. Without a backup folder only the data
// folder counts, and a malformed entry is missing by definition. An entry listed twice is counted
// twice.
int BackupFile::missingFiles(const QStringList& storedFiles, const QString& dataFilesFolder,
                             const std::optional<QString>& backupFiles) {
    int missing = 0;
    for (const QString& relative : storedFiles) {
        const QStringList parts = relative.split(QLatin1Char('/'));
        if (parts.size() != 2 || !StoredFile::isSafeComponent(parts[0]) ||
            !StoredFile::isSafeComponent(parts[1])) {
            ++missing;
            continue;
        }
        if (QFileInfo::exists(dataFilesFolder + QLatin1Char('/') + relative))
            continue;
        if (backupFiles && QFileInfo::exists(*backupFiles + QLatin1Char('/') + relative))
            continue;
        ++missing;
    }
    return missing;
}
