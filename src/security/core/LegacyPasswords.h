#pragma once

#include "security/core/Vault.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

class Keyring;
class LoginVault;
class Store;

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

    std::variant<QString, Vault::Failure> encrypt(const QString& text);
    // badData for text that isn't base64, a box that doesn't open under the key, or a password
    // that isn't valid UTF-8; noKey when there is no key (none is made).
    std::variant<QString, Vault::Failure> decrypt(const QString& encrypted);

    // Moves every client login's older password into `vault` and clears it, as one change that
    // takes no undo step, made only when some password moved. A login whose value can't be
    // moved keeps it.
    void migrate(Store& store, LoginVault& vault);

    // Sealing with a given nonce, for tests of the stored form.
    static std::optional<QByteArray> seal(const QByteArray& key, const QByteArray& nonce,
                                          const QByteArray& plain);

private:
    Keyring& keyring() const;

    Keyring* m_keyring;
    std::optional<QByteArray> m_key;
};
