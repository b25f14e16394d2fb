#pragma once

#include "store/core/LoginVaultAccess.h"

// Deletes the keyring item of a client or project purged from the bin.
class LoginVaultPurge : public LoginVaultAccess {
public:
    void deleteLogins(LoginOwner kind, const QUuid& ownerId) override;
};
