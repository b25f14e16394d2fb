#pragma once

#include <QUuid>

// Which saved-logins store an owner's logins live in.
enum class LoginOwner { client, project };

// Deletes an owner's saved logins when its record is purged from the bin; the login vault
// provides it. Without one set there is nothing to delete.
class LoginVaultAccess {
public:
    virtual ~LoginVaultAccess() = default;
    virtual void deleteLogins(LoginOwner kind, const QUuid& ownerId) = 0;
};
