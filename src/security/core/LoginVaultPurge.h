#pragma once

#include "store/core/LoginVaultAccess.h"

class Store;

// Deletes the keyring item of a client or project purged from the bin; when the keyring keeps
// it (locked), the store's error says whose logins stay there.
class LoginVaultPurge : public LoginVaultAccess {
public:
    explicit LoginVaultPurge(Store& store) : m_store(store) {}
    void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) override;

    static QString keptMessage(LoginOwner kind, const QString& ownerName);

private:
    Store& m_store;
};
