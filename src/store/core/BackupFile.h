#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

class QTemporaryDir;

// Packing and unpacking of backup archives, on files only. Every function is safe to call from any
// thread: no shared state, no GUI. The store runs them off the main thread and applies the results
// on the main thread.
namespace BackupFile {

// An archive is outside input: these caps stop a small zip from filling the disk. They are
// checked on the sizes the entries declare, before anything is written; unpacking then stops as
// soon as an entry holds more than it declared.
inline constexpr qint64 maxUnpackedBytes = Q_INT64_C(20) * 1024 * 1024 * 1024;
inline constexpr qint64 maxArchiveEntries = 200000;
// An attachment is at most 25 MB (the store refuses larger files).
inline constexpr qint64 maxFileEntryBytes = Q_INT64_C(25) * 1024 * 1024;
// "db.json" of a busy decade stays under 100 MB.
inline constexpr qint64 maxWorkspaceEntryBytes = Q_INT64_C(256) * 1024 * 1024;
// Deflate reaches about 1000:1 on zeros; real workspaces, documents and pictures pack far less
// tightly. Entries below the floor are too small to matter on their own.
inline constexpr qint64 maxCompressionRatio = 200;
inline constexpr qint64 compressionRatioFloorBytes = Q_INT64_C(1) * 1024 * 1024;

struct Limits {
    qint64 maxBytes = maxUnpackedBytes;
    qint64 maxEntries = maxArchiveEntries;
    // The space free where the archive is unpacked; unset: asked of the target's file system.
    std::optional<qint64> freeBytes = std::nullopt;
};

// A failure, with the sentence the user is shown.
struct Problem {
    QString errorDescription;
    bool tooLarge = false; // a copy stopped at its size limit
};

// Either a value or the Problem that stopped the work.
template <class T> class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Problem problem) : m_problem(std::move(problem)) {}

    bool ok() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    QString errorDescription() const { return m_problem ? m_problem->errorDescription : QString(); }
    bool tooLarge() const { return m_problem && m_problem->tooLarge; }

private:
    std::optional<T> m_value;
    std::optional<Problem> m_problem;
};

using Outcome = Result<std::monostate>;

// What a chosen backup holds. The store decodes `dbBytes` as the workspace.
struct Contents {
    QByteArray dbBytes;           // the backup's "db.json", byte for byte
    QString dbPath;               // where that "db.json" was found
    std::optional<QString> files; // the backup's attachments folder, when there is one
    // The private folder an archive was unpacked into; it is removed when the last copy of these
    // contents is destroyed (or earlier with reset()).
    std::shared_ptr<QTemporaryDir> unpacked;
    // What the archive's manifest says was left out when it was made ("owner id/stored name").
    QStringList leftOut;
};

// "Tamrel Studio backup", the one top-level folder of an archive.
QString topFolderName();

// "manifest.json" beside "db.json": what else an archive says about itself. Readers that don't know
// it unpack it and pass it by.
QString manifestName();

// "VedoveRevuze-backup-" + the UTC date of `now` + ".zip".
QString suggestedFileName(const QDateTime& now);

// Called from the writing thread while an archive is written, with the share done (0 to 1).
using Progress = std::function<void(double)>;

// Packs "db.json" and the whole attachments folder (when it exists) into a zip at `destination`.
// `leftOut` (each "owner id/stored name") is recorded in the archive's manifest.
// The archive is built beside the destination and put in its place only once complete, so a
// failure leaves any earlier file there untouched and no partial file behind. It is readable by
// the user only from its first byte.
Outcome write(const QString& dbPath, const QString& filesFolder, const QString& destination,
              const Progress& progress = {}, const QStringList& leftOut = {});

// Reads a chosen folder, zip archive or bare workspace file.
Result<Contents> read(const QString& path, const Limits& limits = {});

// "db.json" directly in `folder`, else in the first immediate sub-folder that has one.
std::optional<QString> findRecords(const QString& folder);

// A new private temporary folder: "VedoveRevuzeBackup-" + an upper-case UUID inside a folder of
// mode 0700 with an unpredictable name in the system's temporary directory. The returned
// folder is removed with its holder.
struct TemporaryFolder {
    std::shared_ptr<QTemporaryDir> holder;
    QString path;
};
Result<TemporaryFolder> temporaryFolder();

// Unpacks `archive` into the existing folder `target`. The whole archive is checked before anything
// is written: every entry must be a regular file or folder whose path stays inside `target`, no
// entry may declare more than its kind ever holds or be packed suspiciously tightly, and the entry
// count and declared total size must stay within `limits` and the free space of `target`.
Outcome unpack(const QString& archive, const QString& target, const Limits& limits = {});

// Copies each owner folder of a backup's attachments folder into the data folder's "Files",
// never replacing a file that is already there. Owner folders not named by a UUID, sub-folders,
// links and anything else that is not a regular file are skipped.
Outcome addFiles(const QString& from, const QString& to);

// How many of `storedFiles` (each "owner id/stored name") exist neither in the data folder's
// "Files" nor in the backup's attachments folder. An entry that is not a safe relative path
// counts as missing, since it can never be copied.
int missingFiles(const QStringList& storedFiles, const QString& dataFilesFolder,
                 const std::optional<QString>& backupFiles);

// Those of `storedFiles` (each "owner id/stored name") that aren't a regular file in `filesFolder`,
// in their order.
QStringList notIn(const QStringList& storedFiles, const QString& filesFolder);

// `stem` + `extension` when nothing is there, else the first free of `stem` + "-2" + `extension`,
// "-3" and so on.
QString unusedPath(const QString& stem, const QString& extension);

// Copies `from` to a new file `to` (mode 0600): written beside it and renamed into place, so no
// partial file is ever left at `to`. Fails if anything already exists at `to`, if `from` is not a
// regular file (a pipe or a device, also behind a link), or, with `maxBytes`, as soon as more than
// that was read (tooLarge(): a file may grow while it is copied).
Outcome copyFile(const QString& from, const QString& to, std::optional<qint64> maxBytes = std::nullopt);

// Whether a regular file (not a link, folder, pipe or device) is at `path`.
bool isRegularFile(const QString& path);

// copyFile of a regular file only: a link is refused too, not followed.
Outcome copyRegularFile(const QString& from, const QString& to,
                        std::optional<qint64> maxBytes = std::nullopt);

} // namespace BackupFile
