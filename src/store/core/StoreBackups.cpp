/*
 * Moves the workspace out to a backup file and back in, and restores automatic backups. Export and
 * import hand their slow file work to `working`, which runs it on a thread and then finishes on
 * the main thread, where the store is touched; restoring an automatic backup runs straight through
 * on the calling thread. All three go through `saveFirst`, so that the data file on disk matches
 * the workspace before it is packed or copied. Both ways of replacing the data copy the current
 * file first and set the new database between two checkpoints.
 */
#include "store/core/Store.h"

#include "model/core/Json.h"
#include "store/core/AutoBackup.h"
#include "store/core/BackupFile.h"
#include "model/core/StoredFile.h"

#include <QFile>

#include <memory>

namespace {
const QString importFileFailed = QStringLiteral("Couldn't import that file: ");
const QString importFailed = QStringLiteral("Couldn't import that backup: ");
const QString exportFailed = QStringLiteral("Couldn't save the backup: ");
const QString restoreFailed = QStringLiteral("Couldn't restore that backup: ");

// Every attachment a workspace refers to, as "<OWNER-UUID>/<stored name>", in workspace order.
QStringList storedFiles(const Database& db) {
    QStringList out;
    for (const Client& client : db.clients)
        for (const ProjectFile& file : client.fileList())
            out.append(StoredFile::ownerFolderName(client.id) + QLatin1Char('/') + file.storedName);
    // A receipt lives in its project's folder, so project files and receipts get the same owner
    // prefix.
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

// Decodes the whole backup just to count its records. A file that doesn't decode gives nullopt, so
// the DecodeError doesn't escape into AutoBackup::list, which gets this function as an argument.
std::optional<AutoBackup::Counts> countRecords(const QByteArray& json) {
    try {
        const Database db = Json::decode<Database>(json);
        return AutoBackup::Counts{int(db.clients.size()), int(db.projects.size()), int(db.quotes.size()),
                                  int(db.invoices.size())};
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}
} // namespace

// `work` runs off the main thread and must not touch the store, so callers capture copies of the
// paths and pass results through a shared_ptr. `then` reads them only after the thread has
// finished, so they need no lock.
void Store::working(const QString& busyText, std::function<void()> work, std::function<void()> then) {
    setBusy(busyText);
    QThread* thread = QThread::create(std::move(work));
    m_backupJobs.running.append(thread);
    // `finished` comes from the job's thread, so the completion is queued onto the main thread;
    // it is dropped if the store is gone by then.
    connect(thread, &QThread::finished, this, [this, thread, then = std::move(then)] {
        // The job leaves the list and the busy text is cleared before `then` runs, so a completion
        // can show an error or ask a question without the store still being busy.
        m_backupJobs.running.removeOne(thread);
        thread->deleteLater();
        setBusy(std::nullopt);
        then();
    });
    // Started only once the connection exists, so that even a very short job can't finish
    // unnoticed.
    thread->start();
}

// Learns how saveNow went from the signals sent while it runs: true only if `saved` arrived. An
// error that saveNow reported itself is left in place; the general message is set only when
// neither signal came.
bool Store::saveFirst(const QString& failurePrefix) {
    bool wasSaved = false;
    bool reported = false;
    const auto onSaved = connect(this, &Store::saved, this, [&wasSaved] { wasSaved = true; });
    const auto onError = connect(this, &Store::lastErrorChanged, this, [&reported] { reported = true; });
    saveNow();
    // The lambdas refer to local variables, so both connections must be cut before this method
    // returns.
    disconnect(onSaved);
    disconnect(onError);
    // A data file that is kept as it was is never written, so what is on disk isn't the workspace.
    if (!wasSaved && !reported)
        setLastError(failurePrefix + QStringLiteral("Your data couldn't be saved first."));
    return wasSaved;
}

void Store::exportBackup(const QString& destination) {
    // Packing a file older than the workspace would make a stale backup.
    if (!saveFirst(exportFailed)) {
        Q_EMIT backupFinished(false);
        return;
    }
    // Shared by both lambdas because they run after this method has returned. Still empty after
    // the job means success.
    auto failure = std::make_shared<std::optional<QString>>();
    const QString db = dbPath();
    const QString files = filesFolder();
    working(
        QStringLiteral("Making the backup…"),
        [failure, db, files, destination] {
            const BackupFile::Outcome written = BackupFile::write(db, files, destination);
            if (!written.ok())
                *failure = written.errorDescription();
        },
        [this, failure] {
            if (*failure)
                setLastError(exportFailed + **failure);
            Q_EMIT backupFinished(!failure->has_value());
        });
}

void Store::importBackup(const QString& source) {
    // What the job hands to the completion: `db` is set when the file was read and decoded,
    // otherwise `failure` holds the reason.
    struct Opened {
        std::optional<BackupFile::Contents> contents;
        std::optional<Database> db;
        QString failure;
    };
    auto opened = std::make_shared<Opened>();
    working(
        QStringLiteral("Opening the backup…"),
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
            // Moved only after decoding worked, so `contents` is set whenever `db` is and the
            // completion may dereference it.
            opened->contents = std::move(read.value());
        },
        [this, opened] {
            if (!opened->db) {
                setLastError(importFileFailed + opened->failure);
                Q_EMIT importFinished(false);
                return;
            }
            bool imported = false;
            // The question and replaceData both use this folder, so `contents` must stay alive
            // until they are done. With no m_importQuestion set the answer counts as no, and
            // nothing is replaced.
            const std::optional<QString> files = opened->contents->files;
            if (m_importQuestion && m_importQuestion->confirmImport(
                                        importQuestionMessage(),
                                        importQuestionText(*opened->db, missingFiles(*opened->db, files))))
                imported = replaceData(*opened->db, files);
            // Removes an unpacked archive, whatever the answer.
            opened->contents.reset();
            Q_EMIT importFinished(imported);
        });
}

// The steps that can stop the import (save, safety copy, attachments) come before the workspace is
// touched, so a false result means its data is unchanged.
bool Store::replaceData(const Database& backup, const std::optional<QString>& backupFiles) {
    // The safety copy must hold the workspace as it is now, so a failed save stops the import.
    if (!saveFirst(importFailed))
        return false;
    // Without the safety copy the current data would only live in the undo history: no import.
    const QString safetyCopy =
        m_folder + QStringLiteral("/db-before-import-%1.json").arg(Clock::now().toSecsSinceEpoch());
    if (const BackupFile::Outcome copied = BackupFile::copyFile(dbPath(), safetyCopy); !copied.ok()) {
        setLastError(importFailed + copied.errorDescription());
        return false;
    }
    if (backupFiles) {
        if (const BackupFile::Outcome added = BackupFile::addFiles(*backupFiles, filesFolder());
            !added.ok()) {
            setLastError(importFailed + added.errorDescription());
            return false;
        }
    }
    // Its own undo step: undo brings back exactly the workspace from before the import.
    checkpoint();
    setDb(backup);
    checkpoint();
    saveNow();
    return true;
}

int Store::missingFiles(const Database& backup, const std::optional<QString>& backupFiles) const {
    return BackupFile::missingFiles(storedFiles(backup), filesFolder(), backupFiles);
}

QString Store::importQuestionMessage() {
    return QStringLiteral("Replace all current data?");
}

QString Store::importQuestionText(const Database& backup, int missing) {
    QString text =
        QStringLiteral("This backup has %1 clients, %2 projects and %3 invoices. Your current data "
                       "will be replaced (a copy is kept in the data folder).")
            .arg(backup.clients.size())
            .arg(backup.projects.size())
            .arg(backup.invoices.size());
    if (missing > 0) {
        // One missing file reads "1 file listed in it isn't included. To keep it, …", three read
        // "3 files listed in it aren't included. To keep them, …". With none missing the paragraph
        // is left out.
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

QList<AutoBackup> Store::autoBackups() const {
    return AutoBackup::list(m_folder, countRecords);
}

QStringList Store::autoBackupFiles() const {
    return AutoBackup::files(m_folder);
}

// The backup is read and decoded completely before anything is saved or copied, so an unreadable
// file stops here with the workspace untouched. Only the data is replaced; attachments are not
// handled.
bool Store::restore(const AutoBackup& backup) {
    QFile file(backup.url);
    if (!file.open(QIODevice::ReadOnly)) {
        setLastError(restoreFailed + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading fails, so only the error state tells a
    // partial read from a complete one.
    if (file.error() != QFileDevice::NoError) {
        setLastError(restoreFailed + file.errorString());
        return false;
    }
    file.close();
    Database restored;
    try {
        restored = Json::decode<Database>(bytes);
    } catch (const DecodeError& error) {
        setLastError(restoreFailed + error.message());
        return false;
    }

    // The before-restore copy must hold the workspace as it is now.
    if (!saveFirst(restoreFailed))
        return false;
    if (const BackupFile::Outcome kept = AutoBackup::writeBeforeRestoreCopy(m_folder, Clock::now());
        !kept.ok()) {
        setLastError(restoreFailed + kept.errorDescription());
        return false;
    }
    // The two checkpoints make the restore an undo step of its own, as in replaceData.
    checkpoint();
    setDb(restored);
    checkpoint();
    saveNow();
    return true;
}
