#pragma once

#include "model/core/Database.h"
#include "store/core/RecordRepair.h"
#include "store/core/StoreChange.h"
#include "store/core/StoreOptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class BackupJobs;
class SaveWriter;
struct SaveOutcome;
class ImportQuestion;
class LongTimerQuestion;
class LoginVaultAccess;

// How a save went. Not written and no error: the data file is one that must not be written over.
struct SaveResult {
    bool written = false;
    std::optional<QString> error; // also put in Store::lastError()
    bool ok() const { return !error; }
};

// The one workspace object: it loads and saves the workspace, and every change goes through
// `update()`, which runs the change hook once (undo base, the work StoreOptions hands it such as
// project numbers, a save 0.6 s after the last change of a burst) and emits `changed()` once.
// The operations are namespaces of functions over the store, each in its subsystem's core.
class Store : public QObject {
    Q_OBJECT
public:
    static constexpr int saveDelayMs = 600;
    static constexpr int maxUndoSteps = 50;

    // Makes the data folder and loads the workspace from it; never fails (see lastError()).
    explicit Store(const StoreOptions& options, QObject* parent = nullptr);
    ~Store() override;

    // The live store, for code that holds no reference to it (the quit path).
    static Store* current();

    const Database& db() const { return m_db; }
    // What the change being announced by changed() touched. A listener that reads none of it has
    // nothing to do; one that shows rows updates the rows of the touched ids.
    const StoreChange& lastChange() const { return m_lastChange; }

    // The one way to change the workspace: `change` edits a copy, written back as one change
    // that undoes in one step. A `change` that returns bool may decline: false means nothing to
    // do, so nothing is written; update() returns that answer.
    template <class Change> auto update(Change&& change);
    // The whole workspace replaced (an import): one undo step like update()'s, told to listeners
    // as a wholesale change, so lists start over instead of comparing every record.
    void replaceAll(const Database& replacement);
    // A change that is not the user's (a migration of stored data): written, hooked and saved
    // like update()'s, but no undo step of its own.
    template <class Change> void repair(Change&& change);
    // A repair of the record with `id` in `list` that holds for every state undo and redo can go
    // to: applied to the workspace and to each snapshot the history keeps, so an undo or redo can't
    // bring back what it fixed. Like repair(), no undo step. `fix` (see RecordRepair) sees each
    // distinct record once; snapshots that shared a record share its repaired copy.
    template <class T, class Fix>
    void repairThroughHistory(RecordList<T> Database::*list, const QUuid& id, Fix&& fix);

    QString folder() const { return m_folder; }
    QString dbPath() const;
    QString filesFolder() const;

    // Pre-save repairs, the daily backup when due, and an atomic write of "db.json", waited for:
    // for quitting, exports and the Save Now command. The delayed save after a change does the
    // same with the encoding and the write on the writer's thread (see saveInBackground()).
    SaveResult saveNow();
    // Copies "db.json" as it is on disk into "Backups" once a day.
    void autoBackupIfDue(const QDateTime& now);
    // A change not yet written: the delay is running or a write is queued or under way.
    bool savePending() const { return m_saveTimer.isActive() || m_finishedSave < m_submittedSave; }

    // Undo and redo of whole-workspace snapshots.
    void checkpoint();
    void undo();
    void redo();
    void clearUndoHistory();
    bool canUndo() const { return !m_undoStack.isEmpty() || m_undoBase.has_value(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    const QList<Database>& undoStack() const { return m_undoStack; }
    const QList<Database>& redoStack() const { return m_redoStack; }
    // The workspace before the change not yet pushed onto the undo stack, when there is one.
    const std::optional<Database>& undoBase() const { return m_undoBase; }
    // Called first by undo and redo so a field being edited commits its pending edit.
    void setEndEditing(std::function<void()> endEditing) { m_endEditing = std::move(endEditing); }

    const std::optional<QString>& lastError() const { return m_lastError; }
    // Why this run's changes are in memory only, when there are any: the data file found at
    // launch couldn't be opened or kept, so nothing is written over it.
    std::optional<QString> unwrittenChanges() const;
    void setLastError(const std::optional<QString>& message);
    const std::optional<QString>& busy() const { return m_busy; }
    void setBusy(const std::optional<QString>& text);
    bool showRestore() const { return m_showRestore; }
    void setShowRestore(bool show);
    bool showSetup() const { return m_showSetup; }
    void setShowSetup(bool show);

    // What operations need from the interface and services, set by their owner (none: tests, or
    // nobody to ask). The pointers are not owned.
    LongTimerQuestion* longTimerQuestion() const { return m_longTimerQuestion; }
    void setLongTimerQuestion(LongTimerQuestion* question) { m_longTimerQuestion = question; }
    LoginVaultAccess* loginVault() const { return m_loginVault; }
    void setLoginVault(LoginVaultAccess* vault) { m_loginVault = vault; }
    ImportQuestion* importQuestion() const { return m_importQuestion; }
    void setImportQuestion(ImportQuestion* question) { m_importQuestion = question; }
    BackupJobs& backupJobs() { return *m_backupJobs; }

Q_SIGNALS:
    void changed();        // the workspace was written
    void historyChanged(); // undo or redo availability may have changed
    void lastErrorChanged();
    void busyChanged();
    void showRestoreChanged();
    void showSetupChanged();
    void beeped();                      // undo or redo with nothing to go to
    void saved();                       // "db.json" was written
    void backupFinished(bool ok);       // an export ended; false when no archive was written
    void importFinished(bool imported); // an import ended; false when declined or failed

private:
    void load(const StoreOptions& options);
    void runUpkeep();
    void startFresh(const StoreOptions& options);
    // Writes `next` as the workspace and runs the change hook; an `undoable` change takes the
    // undo base first.
    void commit(Database next, bool undoable = true, bool wholesale = false);
    void restoreSnapshot(const Database& snapshot);
    SaveResult failedSave(const QString& reason);
    // Tells the user why the day's copy was refused, once for each new reason.
    void noteBackupRefusal(const std::optional<QString>& refusal);
    // The repairs every save starts with; false when "db.json" must not be written.
    bool prepareSave();
    // What the delayed save does: the repairs here, then a snapshot to the writer's thread.
    void saveInBackground();
    // A write's outcome, on the window's thread; outcomes of writes already overtaken are dropped.
    void finishSave(const SaveOutcome& outcome);
    std::optional<QDateTime> backupDue() const;

    Database m_db;
    StoreChange m_lastChange;
    QList<Database> m_undoStack;
    QList<Database> m_redoStack;
    std::optional<Database> m_undoBase;
    std::optional<QString> m_lastError;
    bool m_showRestore = false;
    bool m_showSetup = false;
    std::optional<QString> m_busy;
    QTimer m_saveTimer;
    QString m_folder;
    std::function<bool(const Database&)> m_upkeepNeeded;
    std::function<void(Database&)> m_upkeep;
    std::function<void(const Database&, Database&)> m_onCommit;
    // Set when "db.json" exists but couldn't be opened or kept aside: it is never written over.
    bool m_protectExistingFile = false;
    // A user's change made while the file is protected.
    bool m_changedUnwritten = false;
    std::optional<QString> m_lastBackupDay;
    std::optional<QString> m_backupRefusal; // told once, not at every save until it changes
    quint64 m_submittedSave = 0;            // the last write handed out
    quint64 m_finishedSave = 0;             // the last write whose outcome was taken
    std::function<void()> m_endEditing;
    LongTimerQuestion* m_longTimerQuestion = nullptr;
    LoginVaultAccess* m_loginVault = nullptr;
    ImportQuestion* m_importQuestion = nullptr;
    // Declared last, so running jobs are waited for before anything else goes.
    std::unique_ptr<BackupJobs> m_backupJobs;
    std::unique_ptr<SaveWriter> m_writer;

    static QPointer<Store> s_current;
};

template <class Change> void Store::repair(Change&& change) {
    Database next = m_db;
    change(next);
    commit(std::move(next), false);
}

template <class T, class Fix>
void Store::repairThroughHistory(RecordList<T> Database::*list, const QUuid& id, Fix&& fix) {
    RecordRepair<T> repair(id, std::forward<Fix>(fix));
    if (m_undoBase)
        repair.apply((*m_undoBase).*list);
    for (Database& snapshot : m_undoStack)
        repair.apply(snapshot.*list);
    for (Database& snapshot : m_redoStack)
        repair.apply(snapshot.*list);
    Database next = m_db;
    repair.apply(next.*list);
    commit(std::move(next), false);
}

template <class Change> auto Store::update(Change&& change) {
    Database next = m_db;
    if constexpr (std::is_void_v<std::invoke_result_t<Change&, Database&>>) {
        change(next);
        commit(std::move(next));
    } else {
        const bool write = change(next);
        if (write)
            commit(std::move(next));
        return write;
    }
}
