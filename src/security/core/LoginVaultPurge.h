#pragma once

#include "store/core/LoginVaultAccess.h"

#include <memory>

class QObject;
class Store;
struct Database;

// Deletes the keyring item of a client or project purged from the bin; when the keyring keeps
// it (locked), the store's error says whose logins stay there. While it lives, the vaults also
// remove the items of owners the user can no longer reach (undone, with no redo left).
class LoginVaultPurge : public LoginVaultAccess {
public:
    explicit LoginVaultPurge(Store& store);
    ~LoginVaultPurge() override;
    void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) override;

    static QString keptMessage(LoginOwner kind, const QString& ownerName);
    // Whether the owner is in the workspace, its bin or a state undo or redo can go to.
    static bool reachable(const Store& store, LoginOwner kind, const QUuid& owner);
    // Whether the owner is in `db` or its bin: what stays reachable once the undo history is gone.
    static bool kept(const Database& db, LoginOwner kind, const QUuid& owner);

private:
    void sweep();

    Store& m_store;
    std::unique_ptr<QObject> m_guard;
};
