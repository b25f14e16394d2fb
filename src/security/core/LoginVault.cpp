#include "security/core/LoginVault.h"

#include "model/core/Json.h"
#include "security/core/Keyring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char* const loginVaultEntryKeys[] = {"login", "address", "username", "password", "notes", "id"};

QString loginVaultIdText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

LoginVault::LoginVault(QString serviceSuffix, QString labelPrefix, QString unnamed, Keyring* keyring)
    : m_serviceSuffix(std::move(serviceSuffix)), m_labelPrefix(std::move(labelPrefix)),
      m_unnamed(std::move(unnamed)), m_keyring(keyring) {}

LoginVault& LoginVault::clients() {
    static LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                            QStringLiteral("Unnamed client"));
    return vault;
}

LoginVault& LoginVault::projects() {
    static LoginVault vault(QStringLiteral(".project"), QStringLiteral("Tamrel Studio project – "),
                            QStringLiteral("Unnamed project"));
    return vault;
}

Keyring& LoginVault::keyring() const {
    return m_keyring ? *m_keyring : Keyring::system();
}

QString LoginVault::service() const {
    return Vault::service() + m_serviceSuffix;
}

QString LoginVault::label(const QString& ownerName) const {
    return m_labelPrefix + (ownerName.isEmpty() ? m_unnamed : ownerName);
}

std::optional<LoginVault::Passwords> LoginVault::passwords(const QUuid& owner) {
    const auto known = m_cache.constFind(owner);
    if (known != m_cache.constEnd() && !known->textsDropped)
        return known->passwords;
    if (m_denied.contains(owner))
        return std::nullopt;
    const Keyring::Found found = keyring().awaitFind(service(), loginVaultIdText(owner));
    std::optional<Passwords> read;
    if (found.outcome == Keyring::Outcome::notFound)
        read = Passwords();
    else if (found.outcome == Keyring::Outcome::found)
        read = readEntries(found.data);
    // Refused, or data that can't be read: a later write would lose what it holds.
    if (!read) {
        m_denied.insert(owner);
        return std::nullopt;
    }
    Known fresh;
    const QList<QString> ids = read->keys();
    fresh.withPassword = QSet<QString>(ids.begin(), ids.end());
    if (m_keepsTexts)
        fresh.passwords = *read;
    else
        fresh.textsDropped = true;
    m_cache.insert(owner, fresh);
    return read;
}

bool LoginVault::survey(const QUuid& owner) {
    if (m_cache.contains(owner))
        return true;
    return passwords(owner).has_value();
}

std::optional<QString> LoginVault::password(const QUuid& owner, const QUuid& credential) {
    const std::optional<Passwords> all = passwords(owner);
    if (!all)
        return std::nullopt;
    return all->value(loginVaultIdText(credential));
}

bool LoginVault::hasPassword(const QUuid& owner, const QUuid& credential) const {
    const auto known = m_cache.constFind(owner);
    return known != m_cache.constEnd() && known->withPassword.contains(loginVaultIdText(credential));
}

std::optional<Vault::Failure> LoginVault::setPassword(const QString& password, const QUuid& credential,
                                                      const QUuid& owner, const QString& ownerName,
                                                      const QList<Credential>& credentials) {
    std::optional<Passwords> changed = passwords(owner);
    if (!changed)
        return Vault::Failure::noKey;
    if (password.isEmpty())
        changed->remove(loginVaultIdText(credential));
    else
        changed->insert(loginVaultIdText(credential), password);
    const Known before = m_cache.value(owner);
    Known next;
    next.passwords = *changed;
    const QList<QString> ids = changed->keys();
    next.withPassword = QSet<QString>(ids.begin(), ids.end());
    m_cache.insert(owner, next);
    const std::optional<Vault::Failure> failure = write(owner, ownerName, credentials);
    // Only what the keyring took is shown as saved.
    if (failure)
        m_cache.insert(owner, before);
    if (!m_keepsTexts) {
        Known& known = m_cache[owner];
        known.passwords.clear();
        known.textsDropped = true;
    }
    return failure;
}

std::optional<Vault::Failure> LoginVault::write(const QUuid& owner, const QString& ownerName,
                                                const QList<Credential>& credentials) {
    const auto known = m_cache.constFind(owner);
    if (known == m_cache.constEnd() || known->textsDropped)
        return std::nullopt;
    const QByteArray data = entriesJson(credentials, known->passwords);
    if (data == "[]") {
        // An item left in place (a locked keyring) still holds passwords: not shown as gone.
        if (!keyring().awaitRemove(service(), loginVaultIdText(owner)))
            return Vault::Failure::noKey;
        m_cache.insert(owner, Known());
        return std::nullopt;
    }
    if (!keyring().awaitStore(service(), loginVaultIdText(owner), label(ownerName), data))
        return Vault::Failure::noKey;
    return std::nullopt;
}

void LoginVault::remove(const QUuid& owner) {
    keyring().awaitRemove(service(), loginVaultIdText(owner));
    m_cache.remove(owner);
    m_denied.remove(owner);
}

void LoginVault::forget(const QUuid& owner) {
    m_denied.remove(owner);
    m_cache.remove(owner);
}

void LoginVault::clearCache() {
    m_cache.clear();
    m_denied.clear();
}

void LoginVault::setKeepsTexts(bool keeps) {
    m_keepsTexts = keeps;
    if (!keeps)
        dropPasswords();
}

void LoginVault::dropPasswords() {
    for (Known& known : m_cache) {
        known.passwords.clear();
        known.textsDropped = true;
    }
}

QString LoginVault::loginText(const Credential& credential) {
    const QString kind = ::label(credential.kind);
    return credential.name.isEmpty() ? kind : kind + QStringLiteral(" – ") + credential.name;
}

QByteArray LoginVault::entriesJson(const QList<Credential>& credentials, const Passwords& passwords) {
    QList<QList<std::pair<const char*, QString>>> entries;
    for (const Credential& credential : credentials) {
        const QString id = loginVaultIdText(credential.id);
        const QString password = passwords.value(id);
        if (password.isEmpty())
            continue;
        const QString values[] = {
            loginText(credential), credential.url, credential.username, password, credential.notes, id};
        QList<std::pair<const char*, QString>> entry;
        for (int i = 0; i < 6; ++i)
            entry.append({loginVaultEntryKeys[i], values[i]});
        entries.append(entry);
    }
    return Json::encodeTextObjects(entries);
}

std::optional<LoginVault::Passwords> LoginVault::readEntries(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Passwords passwords;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject entry = value.toObject();
        for (const char* key : loginVaultEntryKeys)
            if (!entry.value(QLatin1String(key)).isString())
                return std::nullopt;
        const QString password = entry.value(QLatin1String("password")).toString();
        // A later entry with the same id wins; empty passwords are no passwords.
        const QString id = entry.value(QLatin1String("id")).toString();
        const QUuid uuid(id);
        if (!password.isEmpty())
            passwords.insert(uuid.isNull() ? id : loginVaultIdText(uuid), password);
    }
    return passwords;
}
