#include "store/core/Store.h"

#include "model/core/Json.h"
#include "store/core/AutoBackup.h"
#include "store/core/BackupFile.h"
#include "store/core/BackupJobs.h"
#include "store/core/HandedOver.h"
#include "store/core/OwnerOnly.h"
#include "store/core/SaveWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

QPointer<Store> Store::s_current;

namespace {

// The account's full name from the password database ("Ann Lee,Room 1,…" → "Ann Lee").
QString userFullName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_gecos)
        return QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return {};
}
} // namespace

Store::Store(const StoreOptions& options, QObject* parent)
    : QObject(parent), m_backupJobs(std::make_unique<BackupJobs>()) {
    m_writer = std::make_unique<SaveWriter>(
        [this](const SaveOutcome& outcome) {
            QMetaObject::invokeMethod(
                this, HandedOver([this, outcome] { finishSave(outcome); }), Qt::QueuedConnection);
        },
        options.beforeWrite);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &Store::saveInBackground);
    load(options);
}

Store::~Store() {
    m_writer.reset(); // the last write finishes while the store is whole
    if (s_current == this)
        s_current = nullptr;
}

Store* Store::current() {
    return s_current.data();
}

QString Store::dbPath() const {
    return m_folder + QStringLiteral("/db.json");
}

QString Store::filesFolder() const {
    return m_folder + QStringLiteral("/Files");
}

void Store::load(const StoreOptions& options) {
    m_upkeepNeeded = options.upkeepNeeded;
    m_upkeep = options.upkeep;
    m_onCommit = options.onCommit;
    m_folder = QDir::cleanPath(options.folder);
    makeOwnerOnlyFolder(m_folder);
    makeOwnerOnlyFolder(filesFolder());

    QFile file(dbPath());
    const bool existed = file.exists();
    if (!existed) {
        startFresh(options);
    } else if (!file.open(QIODevice::ReadOnly)) {
        // Never replace a file we could not even read: work on without saving over it.
        m_protectExistingFile = true;
        m_db = Database();
        m_lastError = QStringLiteral("Your data file couldn't be opened, so it was left as it is and a new "
                                     "workspace started that won't be saved over it. ") +
                      file.errorString();
    } else {
        try {
            m_db = Json::decodeFrom<Database>(file);
            file.close();
        } catch (const DecodeError& error) {
            // It follows a sentence: a reason of the whole file starts as one, a path as stored.
            QString reason = error.message();
            if (error.path.isEmpty() && !reason.isEmpty())
                reason[0] = reason[0].toUpper();
            const QString copy = unreadableCopyPath(dbPath(), Clock::now().toSecsSinceEpoch());
            m_db = Database();
            // Made new beside it, 0600, never through anything already at that name.
            if (BackupFile::copyFile(dbPath(), copy).ok()) {
                m_lastError = QStringLiteral("Your data file couldn't be read, so a copy was kept and a new "
                                             "workspace started. ") +
                              reason;
            } else {
                m_protectExistingFile = true;
                m_lastError =
                    QStringLiteral("Your data file couldn't be read and no copy of it could be kept, so "
                                   "it was left as it is and a new workspace started that won't be "
                                   "saved over it. ") +
                    reason;
            }
        }
    }

    s_current = this;

    // The loading repairs edit the workspace where it lies: nothing shares its records yet, so
    // none is copied (an older file's thousands of sent invoices would otherwise be held twice,
    // and their old copies leave the heap full of holes). No one listens yet; the repaired
    // workspace is written as a change would be.
    if (m_db.settings.brandHex.toUpper() == QLatin1String("#16A34A"))
        m_db.settings.brandHex = Settings::defaultBrandHex();
    m_db.fixTaxNamesOnSentDocuments();
    if (m_upkeep && (!m_upkeepNeeded || m_upkeepNeeded(m_db)))
        m_upkeep(m_db);
    m_lastChange = StoreChange::everything();
    m_saveTimer.start();
    // What loading a file repaired is written at once, on the writer's thread while the window is
    // being built, rather than after the delay that gathers a user's edits; that write takes the
    // day's copy of the file as it is on disk first, so the window doesn't wait for it either. (A
    // new workspace was written as it started.)
    const bool writesAtOnce = existed && !m_protectExistingFile && m_saveTimer.isActive();
    if (!writesAtOnce)
        autoBackupIfDue(Clock::now());
    if (options.afterLoad)
        options.afterLoad(*this);

    // Nothing done while loading can be undone (a first save may have ended a step already).
    m_undoBase.reset();
    m_undoStack.clear();
    if (existed && m_saveTimer.isActive())
        saveInBackground();
}

void Store::startFresh(const StoreOptions& options) {
    Database fresh;
    const QString fullName = userFullName();
    TeamMember owner =
        TeamMember::create(fullName.isEmpty() ? QStringLiteral("Me") : fullName, TeamRole::owner);
    fresh.team = {owner};
    fresh.settings.meId = owner.id;
    m_db = fresh;
    if (options.fillNew)
        update(options.fillNew); // the change hook numbers the projects it adds
    saveNow();
}

void Store::commit(Database next, bool undoable, bool wholesale) {
    Database previous = std::exchange(m_db, std::move(next));
    if (m_onCommit)
        m_onCommit(previous, m_db);
    m_lastChange = wholesale ? StoreChange::everything() : StoreChange::between(previous, m_db);
    // The undo base is the workspace from before the hook's own work, so undo can take back a
    // newly added project with the number the hook gave it.
    if (undoable && m_protectExistingFile)
        m_changedUnwritten = true;
    if (undoable && !m_undoBase) {
        m_undoBase = std::move(previous);
        Q_EMIT historyChanged();
    }
    m_saveTimer.start();
    Q_EMIT changed();
}

void Store::replaceAll(const Database& replacement) {
    commit(Database(replacement), true, true);
}

// Upkeep is a repair, not a user's change: like the tax-name repair it takes no undo step.
void Store::runUpkeep() {
    if (!m_upkeep || (m_upkeepNeeded && !m_upkeepNeeded(db())))
        return;
    Database kept = m_db;
    m_upkeep(kept);
    commit(std::move(kept), false);
}

bool Store::prepareSave() {
    // A save ends the undo step and leaves no second write pending.
    m_saveTimer.stop();
    checkpoint();
    auto missingTaxName = [](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const auto& d) { return d.sentAt && (!d.taxName || !d.currencyCode); });
    };
    if (missingTaxName(db().invoices) || missingTaxName(db().quotes)) {
        // A repair, not a user's change: it must not become an undo step of its own, or an undo
        // would be followed by a save that quietly empties the redo stack.
        Database repaired = m_db;
        repaired.fixTaxNamesOnSentDocuments();
        commit(std::move(repaired), false);
    }
    runUpkeep();
    m_saveTimer.stop(); // the repairs above are in this write
    return !m_protectExistingFile;
}

std::optional<QDateTime> Store::backupDue() const {
    const QDateTime now = Clock::now();
    if (m_lastBackupDay == AutoBackup::dayText(now))
        return std::nullopt;
    return now;
}

std::optional<QString> Store::unwrittenChanges() const {
    if (!m_changedUnwritten)
        return std::nullopt;
    return QStringLiteral("Couldn't save: your data file is left as it was found when Tamrel Studio started, so "
                          "the changes made since aren't written.");
}

SaveResult Store::saveNow() {
    if (!prepareSave())
        return {};
    // Serialised with the writer's thread: a queued write is overtaken by this one.
    m_writer->cancelAndWait();
    const SaveOutcome outcome = SaveWriter::write({++m_submittedSave, m_db, m_folder, backupDue()});
    finishSave(outcome);
    if (outcome.error)
        return {false, QStringLiteral("Couldn't save: ") + *outcome.error};
    return {true, std::nullopt};
}

void Store::saveInBackground() {
    if (!prepareSave())
        return;
    m_writer->submit({++m_submittedSave, m_db, m_folder, backupDue()});
}

void Store::finishSave(const SaveOutcome& outcome) {
    if (outcome.sequence <= m_finishedSave)
        return;
    m_finishedSave = outcome.sequence;
    if (outcome.backupDay)
        m_lastBackupDay = outcome.backupDay;
    noteBackupRefusal(outcome.backupRefused);
    if (outcome.error)
        failedSave(*outcome.error);
    else if (outcome.written)
        Q_EMIT saved();
}

SaveResult Store::failedSave(const QString& reason) {
    const QString message = QStringLiteral("Couldn't save: ") + reason;
    setLastError(message);
    return {false, message};
}

void Store::autoBackupIfDue(const QDateTime& now) {
    const QString day = AutoBackup::dayText(now);
    if (m_lastBackupDay == day)
        return;
    std::optional<QString> refusal;
    if (AutoBackup::takeDailyCopy(m_folder, now, &refusal))
        m_lastBackupDay = day;
    noteBackupRefusal(refusal);
}

void Store::noteBackupRefusal(const std::optional<QString>& refusal) {
    if (refusal && refusal != m_backupRefusal)
        setLastError(refusal);
    m_backupRefusal = refusal;
}

void Store::checkpoint() {
    if (!m_undoBase)
        return;
    m_undoStack.append(*m_undoBase);
    m_undoBase.reset();
    if (m_undoStack.size() > maxUndoSteps)
        m_undoStack.remove(0, m_undoStack.size() - maxUndoSteps);
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

void Store::undo() {
    if (m_endEditing)
        m_endEditing();
    checkpoint();
    if (m_undoStack.isEmpty()) {
        Q_EMIT beeped();
        return;
    }
    const Database snapshot = m_undoStack.takeLast();
    m_redoStack.append(m_db);
    restoreSnapshot(snapshot);
    Q_EMIT historyChanged();
}

void Store::redo() {
    if (m_endEditing)
        m_endEditing();
    checkpoint();
    if (m_redoStack.isEmpty()) {
        Q_EMIT beeped();
        return;
    }
    const Database snapshot = m_redoStack.takeLast();
    m_undoStack.append(m_db);
    restoreSnapshot(snapshot);
    Q_EMIT historyChanged();
}

void Store::restoreSnapshot(const Database& snapshot) {
    Database copy = snapshot;
    copy.dropMissingFiles(filesFolder());
    commit(std::move(copy), false, true);
}

void Store::clearUndoHistory() {
    m_undoStack.clear();
    m_redoStack.clear();
    m_undoBase.reset();
    Q_EMIT historyChanged();
}

void Store::setLastError(const std::optional<QString>& message) {
    m_lastError = message;
    Q_EMIT lastErrorChanged();
}

void Store::setBusy(const std::optional<QString>& text) {
    m_busy = text;
    Q_EMIT busyChanged();
}

void Store::setShowRestore(bool show) {
    m_showRestore = show;
    Q_EMIT showRestoreChanged();
}

void Store::setShowSetup(bool show) {
    m_showSetup = show;
    Q_EMIT showSetupChanged();
}
