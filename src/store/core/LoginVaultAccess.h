#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class QObject;

// Which saved-logins store an owner's logins live in.
enum class LoginOwner { client, project };

// Deletes an owner's saved logins when its record is purged from the bin; the login vault
// provides it (without waiting for the keyring: one that refuses says so through the store's
// error, naming `ownerName`). Without one set there is nothing to delete.
class LoginVaultAccess {
public:
    virtual ~LoginVaultAccess() = default;
    virtual void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) = 0;

    // A purged owner whose logins the keyring has kept waiting a while (its question open, or the
    // removal queued behind another's): where the wait shows, it says whose.
    struct Removal {
        LoginOwner kind = LoginOwner::client;
        QString ownerName;
    };
    // Those waiting now, in the order deleted.
    virtual QList<Removal> waitingRemovals() const { return {}; }
    // Calls `changed` on `context` each time that list changes, until the context goes.
    virtual void whenRemovalsWait(QObject* /*context*/, std::function<void()> /*changed*/) {}
    // The user stops waiting for the keyring, as a Logins tab's Stop waiting does.
    virtual void stopWaiting() {}
};
