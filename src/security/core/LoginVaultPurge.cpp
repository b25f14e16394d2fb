#include "security/core/LoginVaultPurge.h"

#include "security/core/LoginVault.h"

void LoginVaultPurge::deleteLogins(LoginOwner kind, const QUuid& ownerId) {
    (kind == LoginOwner::client ? LoginVault::clients() : LoginVault::projects()).remove(ownerId);
}
