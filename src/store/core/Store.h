#pragma once

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "store/core/AutoBackup.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

// The answer to the question asked when a stopped timer ran for more than eight hours.
struct LongTimerAnswer {
    enum class Kind { log, keepRunning, discard };
    Kind kind = Kind::keepRunning;
    double hours = 0; // for `log`
};

// Asks the long-timer question; the interface shows a dialog, tests answer from a script.
class LongTimerQuestion {
public:
    virtual ~LongTimerQuestion() = default;
    virtual LongTimerAnswer ask(const QDateTime& start, double ranHours, const QString& projectName) = 0;
};

// Asks whether a backup that was read should replace the workspace; the interface shows an alert
// with "Replace" and "Cancel", tests answer from a script. True only for "Replace".
class ImportQuestion {
public:
    virtual ~ImportQuestion() = default;
    virtual bool confirmImport(const QString& message, const QString& informativeText) = 0;
};

// Background backup jobs still running; the store waits for them when it goes, so no job outlives
// the files and folders it was given.
class BackupJobs {
public:
    BackupJobs() = default;
    BackupJobs(const BackupJobs&) = delete;
    BackupJobs& operator=(const BackupJobs&) = delete;
    ~BackupJobs() {
        for (QThread* thread : running) {
            thread->wait();
            delete thread;
        }
    }
    QList<QThread*> running;
};

// Which saved-logins store an owner's logins live in.
enum class LoginOwner { client, project };

// Deletes an owner's saved logins when its record is purged from the bin; the login vault
// provides it. Without one set there is nothing to delete.
class LoginVaultAccess {
public:
    virtual ~LoginVaultAccess() = default;
    virtual void deleteLogins(LoginOwner kind, const QUuid& ownerId) = 0;
};

// The one workspace object. Every screen reads `db()` and changes it through `setDb()` or
// `update()`, which run the change hook: projects numbered, the undo base recorded, and a save
// scheduled 0.6 s after the last change of a burst.
class Store : public QObject {
    Q_OBJECT
public:
    static constexpr int saveDelayMs = 600;
    static constexpr int maxUndoSteps = 50;

    // Locates the data folder and loads the workspace; never fails (see lastError()).
    explicit Store(const QStringList& arguments = QCoreApplication::arguments(), QObject* parent = nullptr);
    ~Store() override;

    // The live store, for code that holds no reference to it (the quit path).
    static Store* current();

    const Database& db() const { return m_db; }
    void setDb(const Database& value);
    // Copies the workspace, lets `change` edit the copy and writes it back.
    void update(const std::function<void(Database&)>& change);

    QString folder() const { return m_folder; }
    QString dbPath() const;
    QString filesFolder() const;

    // Pre-save repairs, the daily backup when due, and an atomic write of "db.json".
    void saveNow();
    // Copies "db.json" as it is on disk into "Backups" once a day.
    void autoBackupIfDue(const QDateTime& now);
    bool savePending() const { return m_saveTimer.isActive(); }

    // Undo and redo of whole-workspace snapshots.
    void checkpoint();
    void undo();
    void redo();
    void clearUndoHistory();
    bool canUndo() const { return !m_undoStack.isEmpty() || m_undoBase.has_value(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    const QList<Database>& undoStack() const { return m_undoStack; }
    const QList<Database>& redoStack() const { return m_redoStack; }
    // Called first by undo and redo so a field being edited commits its pending edit.
    void setEndEditing(std::function<void()> endEditing) { m_endEditing = std::move(endEditing); }

    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(const std::optional<QString>& message);
    const std::optional<QString>& busy() const { return m_busy; }
    void setBusy(const std::optional<QString>& text);
    bool showRestore() const { return m_showRestore; }
    void setShowRestore(bool show);
    bool showSetup() const { return m_showSetup; }
    void setShowSetup(bool show);

    // Record lookups: the first record with the id, copies.
    std::optional<Client> client(const std::optional<QUuid>& id) const;
    std::optional<Project> project(const std::optional<QUuid>& id) const;
    std::optional<Invoice> invoice(const std::optional<QUuid>& id) const;
    std::optional<TaskItem> task(const std::optional<QUuid>& id) const;
    QList<Project> projectsFor(const QUuid& clientId) const;
    QList<Invoice> invoicesFor(const QUuid& clientId) const; // newest issue date first
    QList<TaskItem> tasksFor(const QUuid& projectId) const;
    QList<Client> activeClients() const; // not archived, by name
    std::optional<TeamMember> me() const;
    QString clientName(const std::optional<QUuid>& clientId) const;
    std::optional<Contact> contact(const std::optional<QUuid>& contactId, const std::optional<QUuid>& clientId) const;

    // Numbering of invoices, quotes and projects.
    static QString comparisonForm(const QString& number);
    QString nextInvoiceNumber(bool consume);
    QString nextQuoteNumber(bool consume);
    QSet<QString> usedInvoiceNumbers() const;
    QSet<QString> usedQuoteNumbers() const;
    bool isDuplicate(const Invoice& invoice) const;
    bool isDuplicate(const Quote& quote) const;
    void numberProjects();

    // Invoice makers.
    InvoiceLine blankLine() const;
    Invoice newInvoice(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                       const QList<InvoiceLine>& lines, const QDateTime& issueDate = Clock::now());
    std::optional<Invoice> invoiceFromScheduledPayment(const QUuid& projectId, const QUuid& paymentId);
    std::optional<Invoice> invoiceFromUnbilledTime(const QUuid& projectId, bool charge);
    void removeLine(const QUuid& lineId, const QUuid& invoiceId);
    QList<TimeEntry> uninvoicedCompletedTaskTime(const QUuid& projectId) const;
    std::optional<Invoice> invoiceTime(const QUuid& projectId, const QList<TimeEntry>& entries,
                                       const std::optional<QUuid>& into, bool charge);
    QList<InvoiceLine> timeLines(const QUuid& projectId, const QList<TimeEntry>& entries, bool charge) const;
    QList<QUuid> freeBilledItems(const QUuid& invoiceId, const std::optional<QSet<QUuid>>& only = std::nullopt);
    void relink(const QUuid& invoiceId, const QList<QUuid>& ids);
    void setVoided(const QUuid& invoiceId, bool voided);

    // Makes the due drafts of every active recurring invoice; returns how many were made.
    int generateRecurringInvoices(const QDateTime& upTo = Clock::now());

    // The one running timer.
    void startTimer(const QUuid& projectId, const std::optional<QUuid>& taskId, const QString& note);
    bool stopTimer();
    void logTimer(const RunningTimer& timer, double hours);
    void setLongTimerQuestion(LongTimerQuestion* question) { m_longTimerQuestion = question; }

    // Attachments, copied into "Files/<owner id>/<stored name>".
    static constexpr qint64 maxFileBytes = Q_INT64_C(26214400);
    QList<ProjectFile> copyFiles(const QStringList& paths, const QUuid& ownerId,
                                 const std::optional<QString>& category);
    void addFiles(const QUuid& projectId, const QStringList& paths);
    void addClientFiles(const QUuid& clientId, const QStringList& paths, const std::optional<QString>& category);
    // Nothing when the stored name can't name a file inside the owner's folder.
    std::optional<QString> fileUrl(const QUuid& ownerId, const ProjectFile& file) const;
    void removeFile(const QUuid& projectId, const QUuid& fileId);
    void removeClientFile(const QUuid& clientId, const QUuid& fileId);
    qint64 storageUsed() const;

    // The recently-deleted bin.
    void binClient(const QUuid& id);
    void binProject(const QUuid& id);
    void binTask(const QUuid& id);
    void binInvoice(const QUuid& id);
    void binQuote(const QUuid& id);
    void binRecurring(const QUuid& id);
    void deleteClient(const QUuid& id) { binClient(id); }
    void deleteProject(const QUuid& id) { binProject(id); }
    void deleteInvoice(const QUuid& id) { binInvoice(id); }
    bool restore(const QUuid& binItemId);
    void purge(const QUuid& binItemId);
    void purgeOldBinItems(const QDateTime& now);
    void setLoginVault(LoginVaultAccess* vault) { m_loginVault = vault; }

    // Backups. Export and import run their file work on a background thread with `busy` set and
    // report through lastError(); each ends with its signal.
    void exportBackup(const QString& destination);
    void importBackup(const QString& source);
    void setImportQuestion(ImportQuestion* question) { m_importQuestion = question; }
    // Saves, keeps "db-before-import-<seconds>.json", adds the backup's attachments and replaces
    // the workspace as one undoable change; false (with lastError() set) when it stopped first.
    bool replaceData(const Database& backup, const std::optional<QString>& backupFiles);
    // Attachments the backup refers to that neither the data folder nor the backup holds.
    int missingFiles(const Database& backup, const std::optional<QString>& backupFiles) const;
    static QString importQuestionMessage();
    static QString importQuestionText(const Database& backup, int missing);
    // The automatic copies with their record counts, newest first.
    QList<AutoBackup> autoBackups() const;
    QStringList autoBackupFiles() const;
    // Replaces the workspace with an automatic copy, keeping a before-restore copy first; false
    // (with lastError() set) when nothing was replaced.
    bool restore(const AutoBackup& backup);

Q_SIGNALS:
    void changed();         // the workspace was written
    void historyChanged();  // undo or redo availability may have changed
    void lastErrorChanged();
    void busyChanged();
    void showRestoreChanged();
    void showSetupChanged();
    void beeped();          // undo or redo with nothing to go to
    void saved();           // "db.json" was written
    void backupFinished(bool ok);       // an export ended; false when no archive was written
    void importFinished(bool imported); // an import ended; false when declined or failed

private:
    void load(const QStringList& arguments);
    void startFresh(const QStringList& arguments);
    void changeHook(const Database& previous);
    void scheduleSave();
    void restoreSnapshot(const Database& snapshot);
    bool needsProjectNumbers() const;
    QStringList binnedNumbers(BinKind kind) const;
    QString numberFrom(const QString& prefix, qint64 counter, int padding) const;
    QDateTime dueDateFrom(const QDateTime& issueDate) const;
    QList<InvoiceLine> scheduledPaymentLines(const Project& project, const ScheduledPayment& payment) const;
    void addToBin(BinKind kind, const QString& title, const QString& subtitle, const QByteArray& record,
                  const QList<QUuid>& links = {});
    void trashOwnerFolder(const QUuid& ownerId) const;
    void working(const QString& busyText, std::function<void()> work, std::function<void()> then);
    bool saveFirst(const QString& failurePrefix);
    Invoice madeInvoice(const std::optional<QUuid>& clientId, const std::optional<QUuid>& projectId,
                        const QDateTime& issueDate);

    Database m_db;
    QList<Database> m_undoStack;
    QList<Database> m_redoStack;
    std::optional<Database> m_undoBase;
    bool m_restoring = false;
    std::optional<QString> m_lastError;
    bool m_showRestore = false;
    bool m_showSetup = false;
    std::optional<QString> m_busy;
    QTimer m_saveTimer;
    QString m_folder;
    // Set when "db.json" exists but couldn't be opened or kept aside: it is never written over.
    bool m_protectExistingFile = false;
    std::optional<QString> m_lastBackupDay;
    std::function<void()> m_endEditing;
    LongTimerQuestion* m_longTimerQuestion = nullptr;
    LoginVaultAccess* m_loginVault = nullptr;
    ImportQuestion* m_importQuestion = nullptr;
    BackupJobs m_backupJobs; // declared last, so running jobs are waited for before anything else goes

    static QPointer<Store> s_current;
};
