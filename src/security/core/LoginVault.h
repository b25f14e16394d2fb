#pragma once

#include "model/core/Credential.h"
#include "security/core/Vault.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class Keyring;

// The saved passwords of one kind of owner (clients or projects): one keyring item per owner,
// labelled with the owner's name, holding the owner's logins with their passwords as a JSON array.
// Read passwords are cached per owner; an owner whose item was refused or can't be decoded is
// not read again until forgotten ("Try again").
class LoginVault {
public:
    LoginVault(QString serviceSuffix, QString labelPrefix, QString unnamed, Keyring* keyring = nullptr);

    // Passwords by credential id (upper-case UUID text); only non-empty ones.
    using Passwords = QHash<QString, QString>;

    static LoginVault& clients();
    static LoginVault& projects();

    QString service() const;
    // The label prefix and `ownerName`, or the unnamed text when the name is empty.
    QString label(const QString& ownerName) const;

    // The owner's passwords, from the cache or the keyring; none when the item was refused or
    // can't be decoded (the owner is then denied).
    std::optional<Passwords> passwords(const QUuid& owner);
    // Reads the owner's item when this run hasn't yet, for which logins have a saved password;
    // false when it can't be read (the owner is then denied). While texts aren't kept, nothing
    // but which logins have one stays in memory.
    bool survey(const QUuid& owner);
    // None when the owner's item can't be read; empty text when the login has no password.
    std::optional<QString> password(const QUuid& owner, const QUuid& credential);
    // Whether the login has a saved password, as far as this run has seen, without the keyring.
    bool hasPassword(const QUuid& owner, const QUuid& credential) const;

    // Sets (or, with empty text, clears) one login's password and rewrites the owner's item from
    // `credentials`; the cache takes the change only once the keyring took it.
    std::optional<Vault::Failure> setPassword(const QString& password, const QUuid& credential,
                                              const QUuid& owner, const QString& ownerName,
                                              const QList<Credential>& credentials);
    // Rewrites (or, with no password among `credentials`, deletes) the owner's item from the
    // cached passwords. Nothing is written for an owner without a cache entry.
    std::optional<Vault::Failure> write(const QUuid& owner, const QString& ownerName,
                                        const QList<Credential>& credentials);
    // Deletes the owner's item (a purged owner) and forgets it.
    void remove(const QUuid& owner);

    bool isDenied(const QUuid& owner) const { return m_denied.contains(owner); }
    bool isCached(const QUuid& owner) const { return m_cache.contains(owner); }
    // "Try again": the next read asks the keyring again.
    void forget(const QUuid& owner);
    void clearCache();
    // Drops the cached password texts (the admin lock closed), keeping which logins have one.
    void dropPasswords();
    // Whether read password texts stay in memory (only while the admin lock is open); turning it
    // off drops them. On by default.
    void setKeepsTexts(bool keeps);

    // The item's data for these logins and passwords: one entry per login with a password, in
    // the logins' order, keys in the order login, address, username, password, notes, id.
    static QByteArray entriesJson(const QList<Credential>& credentials, const Passwords& passwords);
    // "Web host", or "Service – Name".
    static QString loginText(const Credential& credential);
    // The passwords of an item's data; none when it isn't an array of entries of six texts.
    static std::optional<Passwords> readEntries(const QByteArray& data);

private:
    Keyring& keyring() const;
    // What the run knows of an owner: the passwords, or only which logins have one.
    struct Known {
        Passwords passwords;
        QSet<QString> withPassword;
        bool textsDropped = false;
    };

    QString m_serviceSuffix;
    QString m_labelPrefix;
    QString m_unnamed;
    Keyring* m_keyring;
    QHash<QUuid, Known> m_cache;
    QSet<QUuid> m_denied;
    bool m_keepsTexts = true;
};
