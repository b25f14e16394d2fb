#include "store/core/Backups.h"

#include "store/core/Attachments.h"

#include "model/core/Json.h"
#include "model/core/StoredFile.h"
#include "store/core/AutoBackup.h"
#include "store/core/BackupFile.h"
#include "store/core/BackupJobs.h"
#include "store/core/ImportQuestion.h"
#include "store/core/Store.h"

#include <QFile>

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

QStringList Backups::storedFiles(const Database& db) {
    QStringList out;
    for (const Client& client : db.clients)
        for (const ProjectFile& file : client.fileList())
            out.append(StoredFile::ownerFolderName(client.id) + QLatin1Char('/') + file.storedName);
    for (const Project& project : db.projects) {
        const QString owner = StoredFile::ownerFolderName(project.id) + QLatin1Char('/');
        for (const ProjectFile& file : project.files)
            out.append(owner + file.storedName);
        for (const Expense& expense : project.expenseList())
            if (expense.receipt)
                out.append(owner + expense.receipt->storedName);
    }
    return out;
}

void Backups::exportBackup(Store& store, const QString& destination) {
    // Packing a file older than the workspace would make a stale backup.
    if (!saveFirst(store, exportFailed)) {
        Q_EMIT store.backupFinished(false);
        return;
    }
    auto failure = std::make_shared<std::optional<QString>>();
    const QString db = store.dbPath();
    const QString files = store.filesFolder();
    working(
        store, QStringLiteral("Making the backup…"),
        [failure, db, files, destination] {
            const BackupFile::Outcome written = BackupFile::write(db, files, destination);
            if (!written.ok())
                *failure = written.errorDescription();
        },
        [&store, failure] {
            if (*failure)
                store.setLastError(exportFailed + **failure);
            Q_EMIT store.backupFinished(!failure->has_value());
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
            ImportQuestion* question = store.importQuestion();
            if (question && question->confirmImport(
                                importQuestionMessage(),
                                importQuestionText(*opened->db, missingFiles(store, *opened->db, files))))
                imported = replaceData(store, *opened->db, files);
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

QString Backups::importQuestionText(const Database& backup, int missing) {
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
    return text;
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
