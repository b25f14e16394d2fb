#include "store/core/Store.h"

#include "model/core/Json.h"
#include "store/core/AutoBackup.h"
#include "diagnostics/core/DemoData.h"
#include "settings/core/SetupSheetRules.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

QPointer<Store> Store::s_current;

namespace {
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates a folder (and its parents) readable by the user only, where it is new.
void makeFolder(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    if (QDir().mkpath(path))
        QFile::setPermissions(path, ownerOnlyFolder);
}

QString dataFolderLocation() {
    const QString fromEnvironment = qEnvironmentVariable("BRINDLEPAD_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/VedoveRevuze");
}

// The account's full name from the password database ("Ann Lee,Room 1,…" → "Ann Lee").
QString userFullName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_gecos)
        return QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    return {};
}
} // namespace

Store::Store(const QStringList& arguments, QObject* parent) : QObject(parent) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        checkpoint();
        saveNow();
    });
    load(arguments);
}

Store::~Store() {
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

void Store::load(const QStringList& arguments) {
    m_folder = dataFolderLocation();
    makeFolder(m_folder);
    makeFolder(filesFolder());

    QFile file(dbPath());
    if (!file.exists()) {
        startFresh(arguments);
    } else if (!file.open(QIODevice::ReadOnly)) {
        // Never replace a file we could not even read: work on without saving over it.
        m_protectExistingFile = true;
        m_db = Database();
        m_lastError = QStringLiteral("Your data file couldn't be opened, so it was left as it is and a new "
                                     "workspace started that won't be saved over it. ") +
                      file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            m_db = Json::decode<Database>(bytes);
        } catch (const DecodeError& error) {
            const qint64 seconds = Clock::now().toSecsSinceEpoch();
            const QString copy = m_folder + QStringLiteral("/db-unreadable-%1.json").arg(seconds);
            m_db = Database();
            if (QFile::copy(dbPath(), copy)) {
                QFile::setPermissions(copy, ownerOnlyFile);
                m_lastError = QStringLiteral("Your data file couldn't be read, so a copy was kept and a new "
                                             "workspace started. ") +
                              error.message();
            } else {
                m_protectExistingFile = true;
                m_lastError = QStringLiteral("Your data file couldn't be read and no copy of it could be kept, so "
                                             "it was left as it is and a new workspace started that won't be "
                                             "saved over it. ") +
                              error.message();
            }
        }
    }

    s_current = this;

    if (m_db.settings.brandHex.toUpper() == QLatin1String("#16A34A"))
        update([](Database& db) { db.settings.brandHex = Settings::defaultBrandHex(); });
    update([](Database& db) { db.fixTaxNamesOnSentDocuments(); });
    numberProjects();
    purgeOldBinItems(Clock::now());
    autoBackupIfDue(Clock::now());
    generateRecurringInvoices(Clock::now());
    m_showSetup = SetupSheet::isNeeded(m_db, arguments);

    // Nothing done while loading can be undone.
    m_undoBase.reset();
}

void Store::startFresh(const QStringList& arguments) {
    Database fresh;
    const QString fullName = userFullName();
    TeamMember owner = TeamMember::create(fullName.isEmpty() ? QStringLiteral("Me") : fullName, TeamRole::owner);
    fresh.team = {owner};
    fresh.settings.meId = owner.id;
    m_db = fresh;
    if (arguments.contains(QStringLiteral("--demo"))) {
        Database sample = fresh;
        DemoData::fill(sample);
        setDb(sample); // the change hook numbers the sample projects
    }
    saveNow();
}

void Store::setDb(const Database& value) {
    const Database previous = m_db;
    m_db = value;
    changeHook(previous);
    Q_EMIT changed();
}

void Store::update(const std::function<void(Database&)>& change) {
    Database copy = m_db;
    change(copy);
    setDb(copy);
}

bool Store::needsProjectNumbers() const {
    QSet<QString> numbers;
    for (const Project& project : m_db.projects) {
        if (!project.number)
            return true;
        numbers.insert(*project.number);
    }
    return numbers.size() < m_db.projects.size();
}

void Store::changeHook(const Database& previous) {
    // The undo base is taken before renumbering, so undo can take back a newly added project.
    if (!m_restoring && !m_undoBase) {
        m_undoBase = previous;
        Q_EMIT historyChanged();
    }
    if (needsProjectNumbers())
        numberProjects();
    scheduleSave();
}

void Store::scheduleSave() {
    m_saveTimer.start();
}

void Store::saveNow() {
    auto missingTaxName = [](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const auto& d) { return d.sentAt && (!d.taxName || !d.currencyCode); });
    };
    if (missingTaxName(m_db.invoices) || missingTaxName(m_db.quotes)) {
        // A repair, not a user's change: it must not become an undo step of its own, or an undo
        // would be followed by a save that quietly empties the redo stack.
        const bool wasRestoring = m_restoring;
        m_restoring = true;
        update([](Database& db) { db.fixTaxNamesOnSentDocuments(); });
        m_restoring = wasRestoring;
    }

    if (m_protectExistingFile)
        return;
    autoBackupIfDue(Clock::now());

    QByteArray bytes;
    try {
        bytes = Json::encode(m_db);
    } catch (const EncodeError& error) {
        setLastError(QStringLiteral("Couldn't save: ") + error.reason);
        return;
    }
    QSaveFile file(dbPath());
    if (!file.open(QIODevice::WriteOnly)) {
        setLastError(QStringLiteral("Couldn't save: ") + file.errorString());
        return;
    }
    file.setPermissions(ownerOnlyFile);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setLastError(QStringLiteral("Couldn't save: ") + file.errorString());
        file.cancelWriting();
        return;
    }
    Q_EMIT saved();
}

void Store::autoBackupIfDue(const QDateTime& now) {
    const QString day = AutoBackup::dayText(now);
    if (m_lastBackupDay == day)
        return;
    if (AutoBackup::takeDailyCopy(m_folder, now))
        m_lastBackupDay = day;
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
    m_restoring = true;
    Database copy = snapshot;
    copy.dropMissingFiles(filesFolder());
    setDb(copy);
    m_restoring = false;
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

// Lookups.

namespace {
template <class T> std::optional<T> firstWithId(const QList<T>& list, const std::optional<QUuid>& id) {
    if (!id)
        return std::nullopt;
    for (const T& record : list)
        if (record.id == *id)
            return record;
    return std::nullopt;
}
} // namespace

std::optional<Client> Store::client(const std::optional<QUuid>& id) const {
    return firstWithId(m_db.clients, id);
}

std::optional<Project> Store::project(const std::optional<QUuid>& id) const {
    return firstWithId(m_db.projects, id);
}

std::optional<Invoice> Store::invoice(const std::optional<QUuid>& id) const {
    return firstWithId(m_db.invoices, id);
}

std::optional<TaskItem> Store::task(const std::optional<QUuid>& id) const {
    return firstWithId(m_db.tasks, id);
}

QList<Project> Store::projectsFor(const QUuid& clientId) const {
    QList<Project> out;
    for (const Project& project : m_db.projects)
        if (project.clientId == clientId)
            out.append(project);
    return out;
}

QList<Invoice> Store::invoicesFor(const QUuid& clientId) const {
    QList<Invoice> out;
    for (const Invoice& invoice : m_db.invoices)
        if (invoice.clientId == clientId)
            out.append(invoice);
    std::stable_sort(out.begin(), out.end(), [](const Invoice& a, const Invoice& b) { return a.issueDate > b.issueDate; });
    return out;
}

QList<TaskItem> Store::tasksFor(const QUuid& projectId) const {
    QList<TaskItem> out;
    for (const TaskItem& task : m_db.tasks)
        if (task.projectId == projectId)
            out.append(task);
    return out;
}

QList<Client> Store::activeClients() const {
    QList<Client> out;
    for (const Client& client : m_db.clients)
        if (!client.archived)
            out.append(client);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(),
                     [&](const Client& a, const Client& b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

std::optional<TeamMember> Store::me() const {
    if (m_db.settings.meId)
        if (auto member = firstWithId(m_db.team, m_db.settings.meId))
            return member;
    if (m_db.team.isEmpty())
        return std::nullopt;
    return m_db.team.first();
}

QString Store::clientName(const std::optional<QUuid>& clientId) const {
    return m_db.knownClientName(clientId).value_or(QStringLiteral("No client"));
}

std::optional<Contact> Store::contact(const std::optional<QUuid>& contactId, const std::optional<QUuid>& clientId) const {
    if (!contactId)
        return std::nullopt;
    const auto owner = firstWithId(m_db.clients, clientId);
    if (!owner)
        return std::nullopt;
    return firstWithId(owner->contacts, contactId);
}
