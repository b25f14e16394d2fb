#include "security/core/LoginVaultPurge.h"

#include "security/core/LoginVault.h"
#include "store/core/Store.h"

#include <QObject>

namespace {

bool loginVaultPurgeHolds(const Database& db, LoginOwner kind, const QUuid& owner) {
    if (kind == LoginOwner::client ? db.clients.containsId(owner) : db.projects.containsId(owner))
        return true;
    // A binned record's text names its own id; one that only refers to it keeps it too, which
    // errs on the side of keeping.
    const QByteArray id = owner.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    const BinKind binKind = kind == LoginOwner::client ? BinKind::client : BinKind::project;
    for (const BinItem& item : db.bin)
        if (item.kind == binKind && item.record.contains(id))
            return true;
    return false;
}

} // namespace

LoginVaultPurge::LoginVaultPurge(Store& store) : m_store(store), m_guard(std::make_unique<QObject>()) {
    QObject::connect(&store, &Store::historyChanged, m_guard.get(), [this] { sweep(); });
    sweep();
}

LoginVaultPurge::~LoginVaultPurge() {
    LoginVault::clients().removeUnreachable(nullptr);
    LoginVault::projects().removeUnreachable(nullptr);
}

void LoginVaultPurge::sweep() {
    Store* store = &m_store;
    LoginVault::clients().removeUnreachable(
        [store](const QUuid& owner) { return reachable(*store, LoginOwner::client, owner); });
    LoginVault::projects().removeUnreachable(
        [store](const QUuid& owner) { return reachable(*store, LoginOwner::project, owner); });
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
    Store* store = &m_store;
    (kind == LoginOwner::client ? LoginVault::clients() : LoginVault::projects())
        .remove(ownerId, store, [store, kind, ownerName](bool removed) {
            if (!removed)
                store->setLastError(keptMessage(kind, ownerName));
        });
}

QString LoginVaultPurge::keptMessage(LoginOwner kind, const QString& ownerName) {
    const LoginVault& vault = kind == LoginOwner::client ? LoginVault::clients() : LoginVault::projects();
    return QStringLiteral("The saved logins of “") + ownerName +
           QStringLiteral("” couldn't be removed from the keyring while it's locked. They stay there as “") +
           vault.label(ownerName) +
           QStringLiteral("”; unlock the keyring and remove them in your keyring app (Passwords and Keys, "
                          "KDE Wallet).");
}

bool LoginVaultPurge::kept(const Database& db, LoginOwner kind, const QUuid& owner) {
    return loginVaultPurgeHolds(db, kind, owner);
}
