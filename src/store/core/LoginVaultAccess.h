#pragma once

#include <QString>
#include <QUuid>

// Which saved-logins store an owner's logins live in.
enum class LoginOwner { client, project };

// Deletes an owner's saved logins when its record is purged from the bin; the login vault
// provides it (without waiting for the keyring: one that refuses says so through the store's
// error, naming `ownerName`). Without one set there is nothing to delete.
class LoginVaultAccess {
public:
    virtual ~LoginVaultAccess() = default;
    virtual void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) = 0;
};
