/*
 * Turns a password into a salted, deliberately slow hash and carries it to and from the JSON text.
 * A new record gets a random salt and the hash derived with it; a check derives again from the
 * stored salt and rounds and compares the two hashes. Both ways go through the same derivation, so
 * a change to it would make records already stored refuse their passwords. Failures come back as
 * none, or as false from the check.
 */
#include "security/core/AdminPasswordRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <limits>

namespace {

// OpenSSL takes the count as an int.
constexpr qint64 adminRecordMaxRounds = std::numeric_limits<int>::max();

// Needs the length test besides the decoder: 16 bytes encode to 24 characters ending in "==", and
// the 22 left without that padding are refused.
std::optional<QByteArray> adminRecordBase64(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QByteArray text = value.toString().toLatin1();
    // Standard, padded base64 only.
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// "/" is the one base64 character escaped here, and the rest can stand between JSON quotes as it
// is: "a/b+" becomes "a\/b+".
QByteArray adminRecordEscapedBase64(const QByteArray& bytes) {
    return bytes.toBase64().replace("/", "\\/");
}

} // namespace

QByteArray AdminPasswordRecord::toJson() const {
    return "{\"salt\":\"" + adminRecordEscapedBase64(salt) + "\",\"hash\":\"" +
           adminRecordEscapedBase64(hash) + "\",\"rounds\":" + QByteArray::number(rounds) + "}";
}

std::optional<AdminPasswordRecord> AdminPasswordRecord::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QByteArray> salt = adminRecordBase64(object.value(QLatin1String("salt")));
    const std::optional<QByteArray> hash = adminRecordBase64(object.value(QLatin1String("hash")));
    const QJsonValue rounds = object.value(QLatin1String("rounds"));
    if (!salt || !hash || !rounds.isDouble())
        return std::nullopt;
    const double count = rounds.toDouble();
    // Tested while still a double, so the cast below only sees a whole number within the limits:
    // 600000 passes, while 0, 1.5 and 5000001 don't.
    if (count != std::floor(count) || count < double(minStoredRounds) || count > double(maxStoredRounds))
        return std::nullopt;
    return AdminPasswordRecord{*salt, *hash, qint64(count)};
}

std::optional<QByteArray> AdminPasswordRecord::derive(const QString& password, const QByteArray& salt,
                                                      qint64 rounds) {
    // Bounded before the count is narrowed to an int for OpenSSL.
    if (rounds < 1 || rounds > adminRecordMaxRounds)
        return std::nullopt;
    QByteArray utf8 = password.toUtf8();
    QByteArray out(hashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(
        utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
        int(salt.size()), int(rounds), EVP_sha256(), hashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // Wiped before the result is looked at, so the failure path clears this copy too; the caller's
    // QString keeps its text.
    OPENSSL_cleanse(utf8.data(), size_t(utf8.size()));
    if (ok != 1)
        return std::nullopt;
    return out;
}

// Takes counts up to derive's limit, but fromJson refuses a record above maxStoredRounds, so stay
// within that for one that is to be read back.
std::optional<AdminPasswordRecord> AdminPasswordRecord::make(const QString& password, qint64 rounds) {
    QByteArray salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        return std::nullopt;
    const std::optional<QByteArray> hash = derive(password, salt, rounds);
    if (!hash)
        return std::nullopt;
    return AdminPasswordRecord{salt, *hash, rounds};
}

bool AdminPasswordRecord::accepts(const QString& password) const {
    const std::optional<QByteArray> derived = derive(password, salt, rounds);
    // The comparison below reads hash.size() bytes from both buffers, and fromJson lets a hash of
    // another length through, so the sizes must match first.
    if (!derived || derived->size() != hash.size())
        return false;
    return CRYPTO_memcmp(derived->constData(), hash.constData(), size_t(hash.size())) == 0;
}
