#include "store/core/Backups.h"

#include "store/core/Attachments.h"

#include "model/core/Fmt.h"
#include "model/core/Json.h"
#include "model/core/StoredFile.h"
#include "store/core/AutoBackup.h"
#include "store/core/BackupFile.h"
#include "store/core/BackupJobs.h"
#include "store/core/ImportQuestion.h"
#include "store/core/Store.h"

#include <QFile>
#include <QHash>

#include <memory>

// A backup must carry every attachment the store accepts.
static_assert(BackupFile::maxFileEntryBytes >= Attachments::maxFileBytes);

namespace {
const QString importFileFailed = QStringLiteral("Couldn't import that file: ");
const QString importFailed = QStringLiteral("Couldn't import that backup: ");
const QString exportFailed = QStringLiteral("Couldn't save the backup: ");
const QString restoreFailed = QStringLiteral("Couldn't restore that backup: ");

std::optional<AutoBackup::Counts> countRecords(const QByteArray& json) {
    try {
        const Database db = Json::decode<Database>(json);
        return AutoBackup::Counts{int(db.clients.size()), int(db.projects.size()), int(db.quotes.size()),
                                  int(db.invoices.size())};
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

void working(Store& store, const QString& busyText, std::function<void()> work, std::function<void()> then) {
    store.setBusy(busyText);
    QThread* thread = QThread::create(std::move(work));
    store.backupJobs().running.append(thread);
    // `finished` comes from the job's thread, so the completion is queued onto the main thread;
    // it is dropped if the store is gone by then.
    QObject::connect(thread, &QThread::finished, &store, [&store, thread, then = std::move(then)] {
        store.backupJobs().running.removeOne(thread);
        thread->deleteLater();
        store.setBusy(std::nullopt);
        then();
    });
    thread->start();
}

bool saveFirst(Store& store, const QString& failurePrefix) {
    const SaveResult saved = store.saveNow();
    // A data file that is kept as it was is never written, so what is on disk isn't the workspace.
    if (!saved.written && saved.ok())
        store.setLastError(failurePrefix + QStringLiteral("Your data couldn't be saved first."));
    return saved.written;
}

// The whole workspace replaced as an undo step of its own, so undo brings back exactly the
// workspace from before, and saved at once.
void replaceWorkspace(Store& store, const Database& replacement) {
    store.checkpoint();
    store.replaceAll(replacement);
    store.checkpoint();
    store.saveNow();
}
} // namespace

namespace {
// Every attachment as its place in "Files" and the name the user knows it by, in workspace order.
QList<std::pair<QString, QString>> storedFileEntries(const Database& db) {
    QList<std::pair<QString, QString>> out;
    for (const Client& client : db.clients)
        for (const ProjectFile& file : client.fileList())
            out.append(
                {StoredFile::ownerFolderName(client.id) + QLatin1Char('/') + file.storedName, file.name});
    for (const Project& project : db.projects) {
        const QString owner = StoredFile::ownerFolderName(project.id) + QLatin1Char('/');
        for (const ProjectFile& file : project.files)
            out.append({owner + file.storedName, file.name});
        for (const Expense& expense : project.expenseList())
            if (expense.receipt)
                out.append({owner + expense.receipt->storedName, expense.receipt->name});
    }
    return out;
}

// The names the user knows the attachments at `places` by.
QStringList namesOf(const Database& db, const QStringList& places) {
    QHash<QString, QString> names;
    for (const auto& [place, name] : storedFileEntries(db))
        names.insert(place, name);
    QStringList out;
    for (const QString& place : places)
        out.append(names.value(place, place));
    return out;
}

// "“a.pdf”, “b.pdf”", the names set apart from the sentence; past ten, how many more.
QString nameList(const QStringList& names) {
    constexpr qsizetype shown = 10;
    QStringList quoted;
    for (const QString& name : names.mid(0, shown))
        quoted.append(QStringLiteral("“") + Fmt::named(name) + QStringLiteral("”"));
    QString text = quoted.join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}
} // namespace

QStringList Backups::storedFiles(const Database& db) {
    QStringList out;
    for (const auto& entry : storedFileEntries(db))
        out.append(entry.first);
    return out;
}

void Backups::exportBackup(Store& store, const QString& destination) {
    // Packing a file older than the workspace would make a stale backup.
    if (!saveFirst(store, exportFailed)) {
        Q_EMIT store.backupFinished(false);
        return;
    }
    struct Packed {
        std::optional<QString> failure;
        QStringList leftOut;
    };
    auto packed = std::make_shared<Packed>();
    const QString db = store.dbPath();
    const QString files = store.filesFolder();
    const QStringList stored = storedFiles(store.db());
    working(
        store, QStringLiteral("Making the backup…"),
        [packed, db, files, destination, stored] {
            // A file the workspace lists but the data folder lacks can't go in: the archive says so.
            packed->leftOut = BackupFile::notIn(stored, files);
            const BackupFile::Outcome written =
                BackupFile::write(db, files, destination, {}, packed->leftOut);
            if (!written.ok())
                packed->failure = written.errorDescription();
        },
        [&store, packed] {
            if (packed->failure)
                store.setLastError(exportFailed + *packed->failure);
            else if (!packed->leftOut.isEmpty())
                store.setLastError(leftOutText(namesOf(store.db(), packed->leftOut)));
            Q_EMIT store.backupFinished(!packed->failure.has_value());
        });
}

void Backups::importBackup(Store& store, const QString& source) {
    struct Opened {
        std::optional<BackupFile::Contents> contents;
        std::optional<Database> db;
        QString failure;
    };
    auto opened = std::make_shared<Opened>();
    working(
        store, QStringLiteral("Opening the backup…"),
        [opened, source] {
            BackupFile::Result<BackupFile::Contents> read = BackupFile::read(source);
            if (!read.ok()) {
                opened->failure = read.errorDescription();
                return;
            }
            try {
                opened->db = Json::decode<Database>(read.value().dbBytes);
            } catch (const DecodeError& error) {
                opened->failure = error.message();
                return;
            }
            opened->contents = std::move(read.value());
        },
        [&store, opened] {
            if (!opened->db) {
                store.setLastError(importFileFailed + opened->failure);
                Q_EMIT store.importFinished(false);
                return;
            }
            bool imported = false;
            const std::optional<QString> files = opened->contents->files;
            // Of the files neither here nor in the backup, those its manifest says were missing
            // when it was made are named as such; the rest may be missing for any reason.
            const Database& backup = *opened->db;
            QStringList leftOut;
            int missing = 0;
            for (const QString& place : storedFiles(backup)) {
                if (BackupFile::missingFiles({place}, store.filesFolder(), files) == 0)
                    continue;
                if (opened->contents->leftOut.contains(place))
                    leftOut.append(place);
                else
                    ++missing;
            }
            ImportQuestion* question = store.importQuestion();
            if (question &&
                question->confirmImport(importQuestionMessage(),
                                        importQuestionText(backup, missing, namesOf(backup, leftOut))))
                imported = replaceData(store, backup, files);
            // Removes an unpacked archive, whatever the answer.
            opened->contents.reset();
            Q_EMIT store.importFinished(imported);
        });
}

bool Backups::replaceData(Store& store, const Database& backup, const std::optional<QString>& backupFiles) {
    // The safety copy must hold the workspace as it is now, so a failed save stops the import.
    if (!saveFirst(store, importFailed))
        return false;
    // Without the safety copy the current data would only live in the undo history: no import.
    // A second import in the same second keeps its own copy.
    const QString safetyCopy = BackupFile::unusedPath(
        store.folder() + QStringLiteral("/db-before-import-%1").arg(Clock::now().toSecsSinceEpoch()),
        QStringLiteral(".json"));
    if (const BackupFile::Outcome copied = BackupFile::copyFile(store.dbPath(), safetyCopy); !copied.ok()) {
        store.setLastError(importFailed + copied.errorDescription());
        return false;
    }
    if (backupFiles) {
        if (const BackupFile::Outcome added = BackupFile::addFiles(*backupFiles, store.filesFolder());
            !added.ok()) {
            store.setLastError(importFailed + added.errorDescription());
            return false;
        }
    }
    replaceWorkspace(store, backup);
    return true;
}

int Backups::missingFiles(const Store& store, const Database& backup,
                          const std::optional<QString>& backupFiles) {
    return BackupFile::missingFiles(storedFiles(backup), store.filesFolder(), backupFiles);
}

QString Backups::importQuestionMessage() {
    return QStringLiteral("Replace all current data?");
}

QString Backups::importQuestionText(const Database& backup, int missing, const QStringList& leftOut) {
    QString text =
        QStringLiteral("This backup has %1 clients, %2 projects and %3 invoices. Your current data "
                       "will be replaced (a copy is kept in the data folder).")
            .arg(backup.clients.size())
            .arg(backup.projects.size())
            .arg(backup.invoices.size());
    if (missing > 0) {
        const bool one = missing == 1;
        text +=
            QStringLiteral("\n\n%1 file%2 listed in it %3 included. To keep %4, make a new backup on the old "
                           "computer with the latest version of Tamrel Studio.")
                .arg(missing)
                .arg(one ? QString() : QStringLiteral("s"))
                .arg(one ? QStringLiteral("isn't") : QStringLiteral("aren't"))
                .arg(one ? QStringLiteral("it") : QStringLiteral("them"));
    }
    if (!leftOut.isEmpty()) {
        const bool one = leftOut.size() == 1;
        text += QStringLiteral(
                    "\n\n%1 listed in it %2 already missing on the computer the backup was made on, so "
                    "the backup doesn't include %3: %4.")
                    .arg(Fmt::count(leftOut.size(), QStringLiteral("file")),
                         one ? QStringLiteral("was") : QStringLiteral("were"),
                         one ? QStringLiteral("it") : QStringLiteral("them"), nameList(leftOut));
    }
    return text;
}

QString Backups::leftOutText(const QStringList& names) {
    const bool one = names.size() == 1;
    return QStringLiteral(
               "The backup was saved, but %1 couldn't be included because %2 missing from the data "
               "folder: %3.")
        .arg(Fmt::count(names.size(), QStringLiteral("file")),
             one ? QStringLiteral("it's") : QStringLiteral("they're"), nameList(names));
}

QList<AutoBackup> Backups::autoBackups(const Store& store) {
    return AutoBackup::list(store.folder(), countRecords);
}

QStringList Backups::autoBackupFiles(const Store& store) {
    return AutoBackup::files(store.folder());
}

bool Backups::restore(Store& store, const AutoBackup& backup) {
    QFile file(backup.url);
    if (!file.open(QIODevice::ReadOnly)) {
        store.setLastError(restoreFailed + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        store.setLastError(restoreFailed + file.errorString());
        return false;
    }
    file.close();
    Database restored;
    try {
        restored = Json::decode<Database>(bytes);
    } catch (const DecodeError& error) {
        store.setLastError(restoreFailed + error.message());
        return false;
    }

    // The before-restore copy must hold the workspace as it is now.
    if (!saveFirst(store, restoreFailed))
        return false;
    if (const BackupFile::Outcome kept = AutoBackup::writeBeforeRestoreCopy(store.folder(), Clock::now());
        !kept.ok()) {
        store.setLastError(restoreFailed + kept.errorDescription());
        return false;
    }
    replaceWorkspace(store, restored);
    return true;
}
