#include "security/core/LoginVaultPurge.h"

#include "model/core/Fmt.h"
#include "security/core/LoginVault.h"
#include "security/core/OwnerLogins.h"
#include "store/core/AutoBackup.h"
#include "store/core/OwnerOnly.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSaveFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names the owners' items are labelled with, by owner.
QHash<QUuid, QString> loginVaultPurgeNames(const Database& db, LoginOwner kind) {
    QHash<QUuid, QString> names;
    const auto add = [&](const auto& records) {
        for (const auto& record : records)
            names.insert(record.id, OwnerLogins::ownerName(record));
    };
    if (kind == LoginOwner::client)
        add(db.clients);
    else
        add(db.projects);
    return names;
}

bool loginVaultPurgeHolds(const Database& db, LoginOwner kind, const QUuid& owner) {
    if (kind == LoginOwner::client ? db.clients.containsId(owner) : db.projects.containsId(owner))
        return true;
    // A binned record's text names its own id; one that only refers to it keeps it too, which
    // errs on the side of keeping.
    const QByteArray id = LoginVault::idText(owner).toUtf8();
    const BinKind binKind = kind == LoginOwner::client ? BinKind::client : BinKind::project;
    for (const BinItem& item : db.bin)
        if (item.kind == binKind && item.record.contains(id))
            return true;
    return false;
}

// Opens a plain file of the user's for reading without waiting: a FIFO or a device at its name
// would hold the reader for good. With `followLink` false, a link at the name is refused too.
bool loginVaultPurgeOpenPlain(QFile& file, bool followLink) {
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// Whether the file's bytes hold any of `needles` (all of one length), read a block at a time. A
// copy that is there but can't be read may name them: it counts as holding them, so nothing is
// removed on its word. What isn't a plain file (gone meanwhile, a FIFO) is no copy.
bool loginVaultPurgeFileHolds(const QString& path, const QList<QByteArray>& needles) {
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!loginVaultPurgeOpenPlain(file, true))
        return true;
    const qsizetype overlap = needles.first().size() - 1;
    QByteArray carried;
    while (!file.atEnd()) {
        const QByteArray block = carried + file.read(1 << 20);
        if (file.error() != QFileDevice::NoError)
            return true;
        if (block.size() == carried.size())
            break;
        for (const QByteArray& needle : needles)
            if (block.contains(needle))
                return true;
        carried = block.right(overlap);
    }
    return false;
}

} // namespace

LoginVaultPurge::LoginVaultPurge(Store& store)
    : m_store(store), m_seen(store.db()), m_guard(std::make_unique<QObject>()),
      m_waitDelay(new QTimer(m_guard.get())) {
    // A removal answered at once shows no wait.
    m_waitDelay->setSingleShot(true);
    m_waitDelay->setInterval(waitShownAfterMs);
    QObject::connect(m_waitDelay, &QTimer::timeout, m_guard.get(), [this] {
        if (!m_removing.isEmpty() && !std::exchange(m_removalsWait, true))
            tellRemovalsWait();
    });
    QObject::connect(&store, &Store::historyChanged, m_guard.get(), [this] { sweep(); });
    QObject::connect(&store, &Store::changed, m_guard.get(), [this] { followNames(); });
    sweep();
}

LoginVaultPurge::~LoginVaultPurge() {
    LoginVault::clients().removeUnreachable(nullptr);
    LoginVault::projects().removeUnreachable(nullptr);
}

void LoginVaultPurge::sweep() {
    Store* store = &m_store;
    const auto kept = [folder = store->folder()](const QUuid& owner) { return inKeptCopies(folder, owner); };
    LoginVault::clients().removeUnreachable(
        [store](const QUuid& owner) { return reachable(*store, LoginOwner::client, owner); }, kept);
    LoginVault::projects().removeUnreachable(
        [store](const QUuid& owner) { return reachable(*store, LoginOwner::project, owner); }, kept);
}

bool LoginVaultPurge::inKeptCopies(const QString& dataFolder, const QUuid& owner) {
    if (dataFolder.isEmpty())
        return false;
    QStringList copies;
    for (const QString& name :
         QDir(dataFolder).entryList({QStringLiteral("db-before-import-*.json")}, QDir::Files))
        copies << dataFolder + QLatin1Char('/') + name;
    copies << AutoBackup::files(dataFolder);
    const QString backups = AutoBackup::folder(dataFolder);
    for (const QString& name :
         QDir(backups).entryList({QStringLiteral("VedoveRevuze-before-restore-*.json")}, QDir::Files))
        copies << backups + QLatin1Char('/') + name;
    // Ids are written upper-case; a copy from elsewhere may have them in lower case.
    const QByteArray id = LoginVault::idText(owner).toLatin1();
    const QList<QByteArray> needles{id, id.toLower()};
    for (const QString& copy : copies)
        if (loginVaultPurgeFileHolds(copy, needles))
            return true;
    return false;
}

void LoginVaultPurge::followNames() {
    const Database& now = m_store.db();
    const StoreChange& change = m_store.lastChange();
    for (const LoginOwner kind : {LoginOwner::client, LoginOwner::project}) {
        if (!change.touches(kind == LoginOwner::client ? StoreChange::clients : StoreChange::projects))
            continue;
        LoginVault& vault = OwnerLogins::vaultOf(kind);
        const auto follow = [&](const QUuid& owner, const QString& before) {
            const QString name = OwnerLogins::ownerName(now, kind, owner);
            if (name != before)
                vault.relabel(owner, name);
        };
        if (change.wholesale) {
            const QHash<QUuid, QString> seen = loginVaultPurgeNames(m_seen, kind);
            const QHash<QUuid, QString> names = loginVaultPurgeNames(now, kind);
            for (auto name = names.begin(); name != names.end(); ++name)
                if (const auto before = seen.constFind(name.key()); before != seen.constEnd())
                    follow(name.key(), *before);
            continue;
        }
        for (const QUuid& owner : change.ids) {
            const bool both = kind == LoginOwner::client
                                  ? m_seen.clients.containsId(owner) && now.clients.containsId(owner)
                                  : m_seen.projects.containsId(owner) && now.projects.containsId(owner);
            if (both)
                follow(owner, OwnerLogins::ownerName(m_seen, kind, owner));
        }
    }
    m_seen = now;
}

bool LoginVaultPurge::reachable(const Store& store, LoginOwner kind, const QUuid& owner) {
    if (loginVaultPurgeHolds(store.db(), kind, owner))
        return true;
    if (store.undoBase() && loginVaultPurgeHolds(*store.undoBase(), kind, owner))
        return true;
    for (const QList<Database>* history : {&store.undoStack(), &store.redoStack()})
        for (const Database& snapshot : *history)
            if (loginVaultPurgeHolds(snapshot, kind, owner))
                return true;
    return false;
}

void LoginVaultPurge::deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) {
    LoginVault& vault = OwnerLogins::vaultOf(kind);
    const int number = ++m_nextRemoval;
    m_removing.append({number, {kind, ownerName}});
    if (!m_removalsWait && !m_waitDelay->isActive())
        m_waitDelay->start();
    vault.remove(ownerId, ownerName, m_guard.get(),
                 [this, number, &vault, kind, ownerId, ownerName](bool removed) {
                     m_removing.removeIf([number](const auto& each) { return each.first == number; });
                     if (m_removalsWait)
                         m_removalsWait = !m_removing.isEmpty();
                     if (m_removing.isEmpty())
                         m_waitDelay->stop();
                     tellRemovalsWait();
                     // Its question left open (the user stopped waiting), the keyring may still
                     // remove it: it isn't told as kept, and the quit names it while it stays.
                     if (!removed && !vault.isAsking(ownerId))
                         m_store.setLastError(keptMessage(kind, ownerName, vault.whyKept(ownerId)));
                 });
}

QList<LoginVaultAccess::Removal> LoginVaultPurge::waitingRemovals() const {
    QList<Removal> waiting;
    if (m_removalsWait)
        for (const auto& [number, removal] : m_removing)
            waiting.append(removal);
    return waiting;
}

void LoginVaultPurge::whenRemovalsWait(QObject* context, std::function<void()> changed) {
    m_removalWatchers.removeIf([](const auto& watcher) { return !watcher.first; });
    m_removalWatchers.append({QPointer<QObject>(context), std::move(changed)});
}

void LoginVaultPurge::tellRemovalsWait() {
    const auto watchers = m_removalWatchers;
    for (const auto& [context, changed] : watchers)
        if (context)
            changed();
}

void LoginVaultPurge::stopWaiting() {
    LoginVault::clients().endWait();
}

QString LoginVaultPurge::keptMessage(LoginOwner kind, const QString& ownerName,
                                     std::optional<Keyring::Found::Refusal> cause) {
    const LoginVault& vault = OwnerLogins::vaultOf(kind);
    const QString named = QStringLiteral("The saved logins of “") + Fmt::named(ownerName);
    const QString label = Fmt::named(vault.label(ownerName));
    // Only an unlock turned down says it was locked; a question of the keyring's own turned
    // down (KeePassXC's) leaves the keyring open.
    if (cause == Keyring::Found::Refusal::locked)
        return named +
               QStringLiteral(
                   "” couldn't be removed from the keyring while it's locked. They stay there as “") +
               label +
               QStringLiteral(
                   "”; unlock the keyring and remove them in your keyring app (Passwords and Keys, "
                   "KDE Wallet).");
    return named + QStringLiteral("” couldn't be removed from the keyring. They stay there as “") + label +
           QStringLiteral("”; remove them in your keyring app (Passwords and Keys, KDE Wallet).");
}

bool LoginVaultPurge::kept(const Database& db, LoginOwner kind, const QUuid& owner) {
    return loginVaultPurgeHolds(db, kind, owner);
}

QString LoginVaultPurge::leftBehindNote(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/keyring-left-behind.txt");
}

void LoginVaultPurge::noteLeftBehind(const QString& dataFolder) {
    QByteArray lines;
    for (const LoginOwner kind : {LoginOwner::client, LoginOwner::project})
        for (const LoginVault::LeftToRemove& item : OwnerLogins::vaultOf(kind).leftToRemove())
            lines += (kind == LoginOwner::client ? "client " : "project ") +
                     LoginVault::idText(item.owner).toLatin1() + ' ' + item.mark + '\n';
    const QString path = leftBehindNote(dataFolder);
    if (lines.isEmpty()) {
        QFile::remove(path);
        return;
    }
    if (!isFreeOrOwnFile(path))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(ownerOnlyFile);
    file.write(lines);
    file.commit();
}

void LoginVaultPurge::takeUpLeftBehind(const QString& dataFolder) {
    QFile file(leftBehindNote(dataFolder));
    if (!loginVaultPurgeOpenPlain(file, false))
        return;
    // A few lines of ids and marks; anything else in it is passed over, also a line from before
    // the marks (an id alone), as nothing would say the item still holds only what was left.
    for (const QByteArray& line : file.read(64 * 1024).split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 3)
            continue;
        const QUuid owner = QUuid::fromString(QLatin1String(parts.at(1)));
        if (owner.isNull())
            continue;
        if (parts.at(0) == "client")
            LoginVault::clients().adoptLeftBehind(owner, parts.at(2));
        else if (parts.at(0) == "project")
            LoginVault::projects().adoptLeftBehind(owner, parts.at(2));
    }
}
