/*
 * Seals and opens passwords with AES-256-GCM through OpenSSL, and moves those the workspace still
 * holds into the client vault. A move runs in fixed order: toMove() copies the logins that have an
 * older value, opened() decrypts each under one key read up front, the vault takes the password,
 * and clearMoved() then drops the values that went over. migrate() goes from step to step through
 * callbacks, while migrateNow() blocks. The key is remembered in m_key once key() has found or
 * stored it, so later calls needn't ask the keyring.
 */
#include "security/core/LegacyPasswords.h"

#include "security/core/Keyring.h"
#include "security/core/LoginVault.h"
#include "store/core/Store.h"

#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace {

// These three sizes fix the stored form: a box is never shorter than 12 + 16 = 28 bytes, which is
// what an empty password gives.
constexpr int legacyKeyBytes = 32;
constexpr int legacyNonceBytes = 12;
constexpr int legacyTagBytes = 16;
// Part of how the stored key is found: under another account name the existing item would be
// missed, and the values sealed with it would stay unopened.
const QString legacyKeyAccount = QStringLiteral("password-encryption-key");

using LegacyCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The pointer is good only while `bytes` lives and isn't changed.
const unsigned char* legacyBytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Splits the box by position and gives the text only when its tag matches. A box of 40 bytes is 12
// of nonce, 12 of ciphertext and 16 of tag. The key's length isn't looked at here, so the caller
// must bring 32 bytes, as OpenSSL reads that many from the pointer.
std::optional<QByteArray> legacyOpen(const QByteArray& key, const QByteArray& box) {
    // Without this a short box would give mid() a negative length, which Qt takes as "everything
    // to the end".
    if (box.size() < legacyNonceBytes + legacyTagBytes)
        return std::nullopt;
    const QByteArray nonce = box.left(legacyNonceBytes);
    const QByteArray sealed = box.mid(legacyNonceBytes, box.size() - legacyNonceBytes - legacyTagBytes);
    QByteArray tag = box.right(legacyTagBytes);
    LegacyCipher context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(sealed.size() + legacyTagBytes, '\0');
    int written = 0;
    int last = 0;
    // The order matters: the cipher is chosen first so that the nonce length can be set, and only
    // then do key and nonce go in. The tag must be set before the final call, which succeeds only
    // when it matches. Until then the decrypted bytes are unproven, so any failure returns none of
    // them.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, legacyNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, legacyBytes(key), legacyBytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          legacyBytes(sealed), int(sealed.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, legacyTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) !=
            1)
        return std::nullopt;
    plain.truncate(written + last);
    return plain;
}

} // namespace

LegacyPasswords::LegacyPasswords(Keyring* keyring) : m_keyring(keyring) {}

LegacyPasswords& LegacyPasswords::shared() {
    static LegacyPasswords passwords;
    return passwords;
}

// Looked up at each call, so a keyring put in place by setSystem() later is used too.
Keyring& LegacyPasswords::keyring() const {
    return m_keyring ? *m_keyring : Keyring::system();
}

std::optional<QByteArray> LegacyPasswords::key(bool create) {
    if (m_key)
        return m_key;
    const Keyring::Found found = keyring().find(Vault::service(), legacyKeyAccount);
    if (found.outcome == Keyring::Outcome::found && found.data.size() == legacyKeyBytes) {
        m_key = found.data;
        return m_key;
    }
    // Only a missing item is made: a refused one or one of another length stays as it is.
    if (!create || found.outcome != Keyring::Outcome::notFound)
        return std::nullopt;
    QByteArray fresh(legacyKeyBytes, '\0');
    // Remembered only after it reads back from the keyring: a key that was never kept would seal
    // passwords that nothing could open after the program ends.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), legacyKeyBytes) != 1 ||
        !keyring().storeChecked(Vault::service(), legacyKeyAccount,
                                QStringLiteral("Tamrel Studio password key"), fresh))
        return std::nullopt;
    m_key = fresh;
    return m_key;
}

// The remembered key goes whatever the keyring answers; if the item is still there, the next key()
// reads it again.
void LegacyPasswords::removeKey() {
    keyring().remove(Vault::service(), legacyKeyAccount);
    m_key.reset();
}

// Builds the box that legacyOpen() takes apart. A password of 8 bytes gives 12 + 8 + 16 = 36
// bytes, or 48 characters of base64. A nonce must not be used twice under one key, as GCM loses
// its protection then; encrypt() draws a new random one each time.
std::optional<QByteArray> LegacyPasswords::seal(const QByteArray& key, const QByteArray& nonce,
                                                const QByteArray& plain) {
    if (key.size() != legacyKeyBytes || nonce.size() != legacyNonceBytes)
        return std::nullopt;
    LegacyCipher context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray sealed(plain.size() + legacyTagBytes, '\0');
    QByteArray tag(legacyTagBytes, '\0');
    int written = 0;
    int last = 0;
    // The tag exists only once the final call has run, so it is fetched last.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, legacyNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, legacyBytes(key), legacyBytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          legacyBytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(sealed.data()) + written,
                            &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, legacyTagBytes, tag.data()) != 1)
        return std::nullopt;
    sealed.truncate(written + last);
    return nonce + sealed + tag;
}

// May create the key, and blocks while the keyring answers. Only a missing key is told as noKey; a
// failure of the random source or of the cipher comes back as badData.
std::variant<QString, Vault::Failure> LegacyPasswords::encrypt(const QString& text) {
    const std::optional<QByteArray> secret = key(true);
    if (!secret)
        return Vault::Failure::noKey;
    QByteArray nonce(legacyNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), legacyNonceBytes) != 1)
        return Vault::Failure::badData;
    const std::optional<QByteArray> box = seal(*secret, nonce, text.toUtf8());
    if (!box)
        return Vault::Failure::badData;
    return QString::fromLatin1(box->toBase64());
}

std::variant<QString, Vault::Failure> LegacyPasswords::decrypt(const QString& encrypted) {
    const QByteArray text = encrypted.toLatin1();
    const auto box = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding |
                                                              QByteArray::AbortOnBase64DecodingErrors);
    // The form is checked before the key is asked for, so malformed text causes no keyring call.
    // The length must be a multiple of four, which makes the padding compulsory: "QUI=" passes,
    // "QUI" doesn't.
    if (!box || text.size() % 4 != 0 || encrypted.size() != text.size())
        return Vault::Failure::badData;
    const std::optional<QByteArray> secret = key(false);
    if (!secret)
        return Vault::Failure::noKey;
    const std::optional<QByteArray> plain = legacyOpen(*secret, *box);
    if (!plain)
        return Vault::Failure::badData;
    // Invalid UTF-8 is no password to keep: the older value stays rather than a mangled one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens as the result becomes a QString, so the type must stay spelled out:
    // with `auto`, hasError() would be asked before anything was decoded. Being stateless, the
    // decoder counts a sequence cut off at the end as an error.
    const QString password = utf8.decode(*plain);
    if (utf8.hasError())
        return Vault::Failure::badData;
    return password;
}

// Decrypts through a temporary object that already remembers the key, so decrypt() never turns to
// the keyring and migrate() can't block here. That is also why a missing key has to end it first.
std::optional<QString> LegacyPasswords::opened(const std::optional<QByteArray>& key,
                                               const QString& encrypted) {
    if (!key)
        return std::nullopt;
    LegacyPasswords withKey(nullptr);
    withKey.m_key = *key;
    const auto password = withKey.decrypt(encrypted);
    if (!std::holds_alternative<QString>(password))
        return std::nullopt;
    return std::get<QString>(password);
}

// Gives one entry per login with a non-empty older value, each carrying the client's whole list of
// logins: a client with three logins, two of them with older values, gives two entries of three
// credentials each. They are copies, so later edits of the workspace don't reach them.
QList<LegacyPasswords::Move> LegacyPasswords::toMove(const Database& db) {
    QList<Move> moves;
    for (const Client& client : db.clients) {
        const QList<Credential> credentials = client.credentials.value_or(QList<Credential>());
        for (const Credential& credential : credentials)
            if (credential.encryptedPassword && !credential.encryptedPassword->isEmpty())
                moves.append(
                    {client.id, client.name, credentials, credential.id, *credential.encryptedPassword});
    }
    return moves;
}

void LegacyPasswords::clearMoved(Store& store, const QList<Move>& moved) {
    const auto stillHeld = [&store](const Move& move) {
        const Client* client = store.db().clients.byId(move.client);
        if (!client || !client->credentials)
            return false;
        return std::any_of(client->credentials->begin(), client->credentials->end(),
                           [&](const Credential& c) {
                               return c.id == move.credential && c.encryptedPassword == move.encrypted;
                           });
    };
    // Also true for an empty list, so the store isn't touched when nothing moved or every moved
    // value has been edited or deleted since.
    if (std::none_of(moved.begin(), moved.end(), stillHeld))
        return;
    // Not an undo step: undone, the older value would come back and the next start would write
    // it over a password saved since.
    store.repair([&moved](Database& next) {
        for (const Move& move : moved) {
            Client* client = next.clients.editById(move.client);
            if (!client || !client->credentials)
                continue;
            for (Credential& credential : *client->credentials)
                // Only the value that was moved: an edit since keeps what it made.
                if (credential.id == move.credential && credential.encryptedPassword == move.encrypted)
                    credential.encryptedPassword.reset();
        }
    });
}

void LegacyPasswords::migrateNow(Store& store, LoginVault& vault) {
    const QList<Move> moves = toMove(store.db());
    if (moves.isEmpty())
        return;
    // Read once for all logins. With no key, nothing opens, `moved` stays empty and the workspace
    // keeps every value.
    const std::optional<QByteArray> secret = key(false);
    QList<Move> moved;
    for (const Move& move : moves) {
        const std::optional<QString> password = opened(secret, move.encrypted);
        // setPassword() answers with a failure or with nothing, so a login counts as moved only
        // when nothing comes back.
        if (password &&
            !vault.setPassword(*password, move.credential, move.client, move.clientName, move.credentials))
            moved << move;
    }
    clearMoved(store, moved);
}

namespace {

// A migration under way: what it read at the start and what has moved so far.
struct LegacyMigration {
    // Borrowed, not owned: the shared state keeps neither the store nor the vault alive.
    Store* store;
    LoginVault* vault;
    QList<LegacyPasswords::Move> moves;
    QList<LegacyPasswords::Move> moved;
    std::optional<QByteArray> key;
    // Moved on before the vault is called, so the callback goes on with the following login.
    qsizetype next = 0;
};

} // namespace

void LegacyPasswords::migrate(Store& store, LoginVault& vault) {
    auto migration = std::make_shared<LegacyMigration>();
    migration->store = &store;
    migration->vault = &vault;
    migration->moves = toMove(store.db());
    if (migration->moves.isEmpty())
        return;
    // One login after the other, each once the keyring took the one before; the store is the
    // context, so a workspace gone meanwhile ends it.
    struct Steps {
        // Skips values that don't open, hands the first that does to the vault and returns; the
        // answer calls it again. With three moves of which the second doesn't open, the first
        // round hands over 0, the next skips 1 and hands over 2, and the last finds the end and
        // clears both at once.
        static void step(const std::shared_ptr<LegacyMigration>& migration) {
            while (migration->next < migration->moves.size()) {
                const Move move = migration->moves.at(migration->next++);
                const std::optional<QString> password = opened(migration->key, move.encrypted);
                if (!password)
                    continue;
                migration->vault->setPassword(*password, move.credential, move.client, move.clientName,
                                              move.credentials, migration->store,
                                              [migration, move](std::optional<Vault::Failure> failure) {
                                                  // A refused login is left out of `moved` and so
                                                  // keeps its older value; the rest still get their
                                                  // turn.
                                                  if (!failure)
                                                      migration->moved << move;
                                                  step(migration);
                                              });
                return;
            }
            clearMoved(*migration->store, migration->moved);
        }
    };
    const std::optional<QByteArray> known = m_key;
    if (known) {
        migration->key = known;
        Steps::step(migration);
        return;
    }
    keyring().findLater(&store, Vault::service(), legacyKeyAccount, [migration](const Keyring::Found& found) {
        // A missing, refused or wrongly sized item leaves the key empty; the steps still run, but
        // skip every login and clear nothing. The key found here serves this migration only and
        // isn't put in m_key.
        if (found.outcome == Keyring::Outcome::found && found.data.size() == legacyKeyBytes)
            migration->key = found.data;
        Steps::step(migration);
    });
}
