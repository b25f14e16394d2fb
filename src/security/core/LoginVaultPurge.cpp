#include "security/core/LoginVaultPurge.h"

#include "security/core/LoginVault.h"
#include "store/core/Store.h"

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
