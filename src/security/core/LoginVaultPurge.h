#pragma once

#include "model/core/Database.h"
#include "security/core/Keyring.h"
#include "store/core/LoginVaultAccess.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

class QObject;
class QTimer;
class Store;

// Deletes the keyring item of a client or project purged from the bin; when the keyring keeps
// it (locked, its question turned down), the store's error says whose logins stay there. While it lives, the vaults also
// remove the items of owners the user can no longer reach (undone, with no redo left), and an
// owner's item takes its new name as its label whatever changed it (its page, an undo).
class LoginVaultPurge : public LoginVaultAccess {
public:
    explicit LoginVaultPurge(Store& store);
    ~LoginVaultPurge() override;
    void deleteLogins(LoginOwner kind, const QUuid& ownerId, const QString& ownerName) override;
    // Removals out at the keyring for longer than a removal answered at once takes.
    QList<Removal> waitingRemovals() const override;
    void whenRemovalsWait(QObject* context, std::function<void()> changed) override;
    void stopWaiting() override;
    // How long a removal is out before its wait shows.
    static constexpr int waitShownAfterMs = 300;

    // Said when the keyring kept a purged owner's item: `cause`, why, as far as it said.
    static QString
    keptMessage(LoginOwner kind, const QString& ownerName,
                std::optional<Keyring::Found::Refusal> cause = Keyring::Found::Refusal::locked);
    // Whether the owner is in the workspace, its bin or a state undo or redo can go to.
    static bool reachable(const Store& store, LoginOwner kind, const QUuid& owner);
    // Whether the owner is in `db` or its bin: what stays reachable once the undo history is gone.
    static bool kept(const Database& db, LoginOwner kind, const QUuid& owner);
    // Whether a copy of the workspace the program keeps in `dataFolder` (the before-import copies,
    // the daily and before-restore copies in "Backups") names the owner. Reads files: any thread.
    static bool inKeptCopies(const QString& dataFolder, const QUuid& owner);
    // The items the vaults couldn't remove are noted in `dataFolder` at a quit (ids, each with
    // the mark of what its item held, no secret; the note goes once none is left), and taken up
    // by the next quit's removals. Anything but a plain file of the user's at the note's name is
    // passed over without waiting on it.
    static void noteLeftBehind(const QString& dataFolder);
    static void takeUpLeftBehind(const QString& dataFolder);
    static QString leftBehindNote(const QString& dataFolder);

private:
    void sweep();
    void followNames();
    void tellRemovalsWait();

    Store& m_store;
    // The workspace as last seen, to tell which owners' names a change gave them.
    Database m_seen;
    std::unique_ptr<QObject> m_guard;
    // The removals out, by number, in the order deleted; shown as waiting once the delay passed.
    QList<std::pair<int, Removal>> m_removing;
    int m_nextRemoval = 0;
    bool m_removalsWait = false;
    QTimer* m_waitDelay;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_removalWatchers;
};
