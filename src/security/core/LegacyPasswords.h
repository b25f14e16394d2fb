#pragma once

#include "model/core/Credential.h"
#include "security/core/Vault.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

class Keyring;
class LoginVault;
class Store;
struct Database;

// Passwords an older version kept inside the workspace: AES-256-GCM under a key of 32 raw bytes
// in a keyring item of its own, stored as base64 of nonce (12 bytes), ciphertext and tag (16).
// At start they move into the client vault.
class LegacyPasswords {
public:
    explicit LegacyPasswords(Keyring* keyring = nullptr);

    static LegacyPasswords& shared();

    // The key from memory or the keyring; with `create`, a new one is made and stored when no
    // item exists. An item of another length is never used nor replaced.
    std::optional<QByteArray> key(bool create);
    // Setting the remembered key to none makes the next use read the keyring again.
    void forgetKey() { m_key.reset(); }
    // Deletes the key's item and forgets the key (the vault self-test's clean-up).
    void removeKey();

    std::variant<QString, Vault::Failure> encrypt(const QString& text);
    // badData for text that isn't base64, a box that doesn't open under the key, or a password
    // that isn't valid UTF-8; noKey when there is no key (none is made).
    std::variant<QString, Vault::Failure> decrypt(const QString& encrypted);

    // Moves every client login's older password into `vault` and clears it, as one change that
    // takes no undo step, made only when some password moved. A login whose value can't be
    // moved keeps it. Never waits: it works on a copy of the logins read at the start and clears
    // only the values the workspace still holds when the keyring has answered.
    void migrate(Store& store, LoginVault& vault);
    // The same, blocking while the keyring answers (the vault self-test's).
    void migrateNow(Store& store, LoginVault& vault);

    // One login's older value to move, as read at the start.
    struct Move {
        QUuid client;
        QString clientName;
        QList<Credential> credentials;
        QUuid credential;
        QString encrypted;
    };

    // Sealing with a given nonce, for tests of the stored form.
    static std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& nonce,
                                          const QByteArray& plain);

private:
    Keyring& keyring() const;
    static QList<Move> toMove(const Database& db);
    static std::optional<QString> opened(const std::optional<QByteArray>& key, const QString& encrypted);
    // Clears the moved values the workspace still holds, in one change without undo.
    static void clearMoved(Store& store, const QList<Move>& moved);

    Keyring* m_keyring;
    std::optional<QByteArray> m_key;
};
