#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The admin password as it is kept: a random salt, the PBKDF2-HMAC-SHA256 hash of the password's
// UTF-8 bytes (exactly as typed) and the round count. The password itself is never stored.
struct AdminPasswordRecord {
    QByteArray salt; // 16 random bytes, new for every password
    QByteArray hash; // 32 bytes
    qint64 rounds = 0;

    // Rounds of a new record; a record with fewer (older ones had 200,000) still verifies and is
    // stored again at this count once unlocked.
    static constexpr qint64 writtenRounds = 600000;
    // The counts a stored record may have. No lower bound protects anything (whoever can write
    // the record can write any record); the upper one stops a planted count in the billions from
    // holding a check for hours.
    static constexpr qint64 minStoredRounds = 1;
    static constexpr qint64 maxStoredRounds = 5000000;
    static constexpr int saltBytes = 16;
    static constexpr int hashBytes = 32;

    // {"salt":…,"hash":…,"rounds":…} in that order, no spaces, each "/" of the base64 written "\/".
    QByteArray toJson() const;
    // Any key order, either slash; other keys ignored. None when a key is missing, the base64 is
    // not padded standard base64, or "rounds" is not a whole number from minStoredRounds to
    // maxStoredRounds.
    static std::optional<AdminPasswordRecord> fromJson(const QByteArray& json);

    // PBKDF2-HMAC-SHA256, 32 bytes; none when the rounds are out of range or the library fails.
    static std::optional<QByteArray> derive(const QString& password, const QByteArray& salt, qint64 rounds);
    // A record for `password` with a fresh salt and `rounds`; none when the secure random source
    // or the derivation fails.
    static std::optional<AdminPasswordRecord> make(const QString& password, qint64 rounds = writtenRounds);

    // Whether `password` derives to the hash, compared in constant time after the length check.
    bool accepts(const QString& password) const;
    // Made at fewer rounds than a new record would be.
    bool isWeakerThanNew(qint64 newRounds = writtenRounds) const { return rounds < newRounds; }
};
