/*
 * Plays the user's side of a GNOME Keyring unlock prompt over D-Bus, typing the password by
 * message. Calls to the prompter get an empty reply at once, and the real answer follows as a
 * separate call to the callback object that the first argument names. One key pair, made with the
 * prompter, serves all its prompts. Its public half goes out when a prompt begins, and the public
 * value that comes back with PerformPrompt yields the key that seals the password.
 */
#include "PrivateKeyring.h"

#include <QDBusMessage>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace PrivateKeyring {

namespace {

const QString callbackInterface = QStringLiteral("org.gnome.keyring.internal.Prompter.Callback");

// The shortest big-endian form, without leading zero bytes: a 1536-bit number takes 192 bytes, one
// whose top byte is zero 191 or fewer, and zero none.
QByteArray bytesOf(const BIGNUM* number) {
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

// The field of an exchange text ("[sx-aes-1]\npublic=…\n"), decoded.
QByteArray exchangeField(const QString& exchange, const QString& name) {
    // The "=" in the prefix keeps a longer field name from matching, and only the prefix is cut,
    // so base64's own "=" padding stays. A missing field comes back empty, which text() takes as
    // having no peer.
    for (const QString& line : exchange.split(QLatin1Char('\n')))
        if (line.startsWith(name + QLatin1Char('=')))
            return QByteArray::fromBase64(line.mid(name.size() + 1).trimmed().toLatin1());
    return {};
}

} // namespace

// Diffie-Hellman over the 1536-bit IKE group, the key drawn from the shared secret by HKDF with
// SHA-256, the secret sent with AES-128 in CBC mode, padded as PKCS#7: what the keyring's side
// of the exchange expects.
struct TypingPrompter::Exchange {
    BN_CTX* context = BN_CTX_new();
    // Given null, OpenSSL allocates the number, so the destructor has to free it.
    BIGNUM* prime = BN_get_rfc3526_prime_1536(nullptr);
    BIGNUM* own = BN_new();
    BIGNUM* published = BN_new();
    Exchange() {
        BIGNUM* base = BN_new();
        BN_set_word(base, 2);
        // The draw runs from 0 to prime - 1. Zero is drawn again, since it would make both the
        // public value and the shared secret 1.
        do
            BN_rand_range(own, prime);
        while (BN_is_zero(own));
        BN_mod_exp(published, base, own, prime, context);
        BN_free(base);
    }
    ~Exchange() {
        BN_clear_free(own);
        BN_free(published);
        BN_free(prime);
        BN_CTX_free(context);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // The text to send: this side's public value and, given a secret, the secret encrypted for
    // the peer whose public value is `peer`.
    QString text(const QByteArray& peer = {}, const QByteArray& secret = {}) {
        QString out = QStringLiteral("[sx-aes-1]\npublic=") +
                      QString::fromLatin1(bytesOf(published).toBase64()) + QLatin1Char('\n');
        if (peer.isEmpty())
            return out;
        const QByteArray key = transportKey(peer);
        QByteArray iv(16, '\0');
        RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), int(iv.size()));
        // Padding adds 1 to 16 bytes, so one spare block is enough: a 4-byte password seals to 16
        // bytes, a 16-byte one to 32.
        QByteArray sealed(secret.size() + 16, '\0');
        int written = 0;
        int last = 0;
        EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(cipher, EVP_aes_128_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.constData()));
        EVP_EncryptUpdate(cipher, reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          reinterpret_cast<const unsigned char*>(secret.constData()), int(secret.size()));
        // Writes the padded last block after what the update wrote: for 4 bytes the update gives 0
        // and this gives 16.
        EVP_EncryptFinal_ex(cipher, reinterpret_cast<unsigned char*>(sealed.data()) + written, &last);
        EVP_CIPHER_CTX_free(cipher);
        sealed.truncate(written + last);
        return out + QStringLiteral("secret=") + QString::fromLatin1(sealed.toBase64()) +
               QStringLiteral("\niv=") + QString::fromLatin1(iv.toBase64()) + QLatin1Char('\n');
    }

private:
    // Raises the peer's public value to the private exponent, the same number the peer gets from
    // `published`. No salt or info is set, so the key depends on that number alone.
    QByteArray transportKey(const QByteArray& peer) {
        BIGNUM* theirs =
            BN_bin2bn(reinterpret_cast<const unsigned char*>(peer.constData()), int(peer.size()), nullptr);
        BIGNUM* shared = BN_new();
        BN_mod_exp(shared, theirs, own, prime, context);
        const QByteArray ikm = bytesOf(shared);
        BN_clear_free(shared);
        BN_free(theirs);
        QByteArray key(16, '\0');
        size_t length = size_t(key.size());
        EVP_PKEY_CTX* kdf = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
        EVP_PKEY_derive_init(kdf);
        EVP_PKEY_CTX_set_hkdf_md(kdf, EVP_sha256());
        EVP_PKEY_CTX_set1_hkdf_key(kdf, reinterpret_cast<const unsigned char*>(ikm.constData()),
                                   int(ikm.size()));
        EVP_PKEY_derive(kdf, reinterpret_cast<unsigned char*>(key.data()), &length);
        EVP_PKEY_CTX_free(kdf);
        return key;
    }
};

TypingPrompter::TypingPrompter(QByteArray password)
    : m_exchange(std::make_unique<Exchange>()), m_password(std::move(password)) {}

// Defined here because unique_ptr needs the complete Exchange to delete it.
TypingPrompter::~TypingPrompter() = default;

// Returns true on every path, since false would have Qt DBus treat the message as unhandled.
bool TypingPrompter::handleMessage(const QDBusMessage& message, const QDBusConnection& bus) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return true;
    bus.send(message.createReply());
    const QList<QVariant> arguments = message.arguments();
    if (arguments.isEmpty())
        return true;
    // The keyring's side of the prompt, where the answers go.
    const QString callback = arguments.first().value<QDBusObjectPath>().path();
    // Sent to the caller's own bus name without waiting, so this thread never blocks on the
    // keyring.
    const auto answer = [&](const QString& member, const QList<QVariant>& values) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(message.service(), callback, callbackInterface, member);
        call.setArguments(values);
        bus.send(call);
    };
    // Ready for the prompt: this side's part of the key goes first.
    if (message.member() == QLatin1String("BeginPrompting")) {
        // Counted at opening, so several PerformPrompt calls within one prompt count once.
        ++m_prompts;
        answer(QStringLiteral("PromptReady"), {QString(), QVariantMap(), m_exchange->text()});
    } else if (message.member() == QLatin1String("PerformPrompt") && arguments.size() == 4) {
        const QByteArray peer = exchangeField(arguments.at(3).toString(), QStringLiteral("public"));
        // Other kinds of prompt, such as a confirmation, get "yes" and the public value but never
        // the password.
        const bool password = arguments.at(1).toString() == QLatin1String("password");
        answer(QStringLiteral("PromptReady"),
               {QStringLiteral("yes"), QVariantMap(),
                password ? m_exchange->text(peer, m_password) : m_exchange->text()});
    } else if (message.member() == QLatin1String("StopPrompting")) {
        answer(QStringLiteral("PromptDone"), {});
    }
    return true;
}

} // namespace PrivateKeyring
