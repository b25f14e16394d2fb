/*
 * Checks the admin password's record against fixed values: a typed password, a salt and a round
 * count go in, a 32-byte hash comes out, and the three stored parts must survive the trip to JSON
 * and back. The tests share one salt and one hash, which belong together only for "open sesame" at
 * 100,000 rounds; both are also typed out as base64 in the JSON texts, so a changed constant has
 * to change there too. The table-driven tests come in pairs: Qt Test calls the slot ending in
 * _data first, then runs its partner once for each row. No test depends on another having run.
 */
#include "TestSupport.h"

#include "security/core/AdminPasswordRecord.h"

#include <QTest>

namespace AdminPasswordRecordTestFile {

// Salt f0 f1 … ff; its base64 holds both "/" and "+".
const QByteArray salt = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
// PBKDF2-HMAC-SHA256("open sesame", salt, 100,000 rounds), worked out with Python's hashlib.
const QByteArray oldHash = QByteArray::fromBase64("zPcanIj0pz/jhnslO5+Z8ri0awkXzadwNghQo4oULd8=");

class AdminPasswordRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A derivation that gives no value is compared as the hex of "none", so it fails as a plain
    // mismatch instead of reading an empty optional.
    void derivesTheStandardVector() {
        // RFC 7914's PBKDF2-HMAC-SHA256 vector, first 32 bytes.
        QCOMPARE(AdminPasswordRecord::derive(QStringLiteral("passwd"), "salt", 1).value_or("none").toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    }

    void derivesFromTheBytesAsTyped() {
        // A precomposed é and an e with a combining accent are different passwords.
        const QString composed = QStringLiteral("caf\u00e9");
        // In UTF-8 this is six bytes (63 61 66 65 cc 81) against five for the composed form (63 61
        // 66 c3 a9). Normalising the text before hashing would give both the same hash and fail
        // one of the comparisons.
        const QString decomposed = QStringLiteral("cafe\u0301");
        QCOMPARE(AdminPasswordRecord::derive(composed, "salt", 1)->toHex(),
                 QByteArray("62ee13a6686da4d692a02fc9c69fd4f762004081eddbbc141ea46fec7fd7d1f8"));
        QCOMPARE(AdminPasswordRecord::derive(decomposed, "salt", 1)->toHex(),
                 QByteArray("06b4db62e67188651a93515f09381ee8054e3d56202ce883ca08534f6ceb29d8"));
    }

    void writesSaltHashRoundsWithEscapedSlashes() {
        // The hash was worked out with 100,000 rounds, not 600,000: writing a record doesn't check
        // that its parts fit together.
        const AdminPasswordRecord record{salt, oldHash, 600000};
        // Compared byte for byte, so key order and spacing count too. In the C++ literal "\\/" is
        // the two characters \/, while "+" stays as it is.
        QCOMPARE(record.toJson(), QByteArray("{\"salt\":\"8PHy8\\/T19vf4+fr7\\/P3+\\/w==\","
                                             "\"hash\":\"zPcanIj0pz\\/jhnslO5+Z8ri0awkXzadwNghQo4oULd8=\","
                                             "\"rounds\":600000}"));
        QCOMPARE(AdminPasswordRecord::fromJson(record.toJson()).value_or(AdminPasswordRecord{}).salt, salt);
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("rounds");
        const QByteArray hash = "zPcanIj0pz/jhnslO5+Z8ri0awkXzadwNghQo4oULd8=";
        // The rounds go in without quotes, so a row can put any JSON value there: 1.5, or text
        // that brings its own quotes.
        const auto record = [&](const QByteArray& saltText, const QByteArray& rounds) {
            return "{\"salt\":\"" + saltText + "\",\"hash\":\"" + hash + "\",\"rounds\":" + rounds + "}";
        };
        QTest::addRow("plain slashes")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "200000") << true << qint64(200000);
        QTest::addRow("escaped slashes")
            << record("8PHy8\\/T19vf4+fr7\\/P3+\\/w==", "200000") << true << qint64(200000);
        QTest::addRow("other key order, other keys")
            << QByteArray("{\"rounds\":600000,\"note\":\"x\",\"hash\":\"" + hash +
                          "\",\"salt\":\"8PHy8/T19vf4+fr7/P3+/w==\"}")
            << true << qint64(600000);
        // Any count a check can take in reasonable time reads; a planted count past it doesn't.
        QTest::addRow("one round") << record("8PHy8/T19vf4+fr7/P3+/w==", "1") << true << qint64(1);
        QTest::addRow("rounds below the oldest records'")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "199999") << true << qint64(199999);
        QTest::addRow("an old 100,000-round record")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "100000") << true << qint64(100000);
        QTest::addRow("five million rounds")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "5000000") << true << qint64(5000000);
        // The first count refused: 5,000,000 still reads, one more doesn't.
        QTest::addRow("rounds above five million")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "5000001") << false << qint64(0);
        QTest::addRow("rounds at 2^31-1")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "2147483647") << false << qint64(0);
        QTest::addRow("empty object") << QByteArray("{}") << false << qint64(0);
        QTest::addRow("no rounds") << QByteArray("{\"salt\":\"8PHy8/T19vf4+fr7/P3+/w==\",\"hash\":\"" + hash +
                                                 "\"}")
                                   << false << qint64(0);
        QTest::addRow("rounds as text")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "\"100000\"") << false << qint64(0);
        // Cut down to a whole number this would be 1, which the "one round" row accepts.
        QTest::addRow("rounds not whole") << record("8PHy8/T19vf4+fr7/P3+/w==", "1.5") << false << qint64(0);
        QTest::addRow("zero rounds") << record("8PHy8/T19vf4+fr7/P3+/w==", "0") << false << qint64(0);
        QTest::addRow("negative rounds") << record("8PHy8/T19vf4+fr7/P3+/w==", "-3") << false << qint64(0);
        // Narrowed to a signed 32-bit int, this count would turn negative.
        QTest::addRow("rounds past 2^31-1")
            << record("8PHy8/T19vf4+fr7/P3+/w==", "2147483648") << false << qint64(0);
        // Sixteen bytes make 22 base64 characters and "=="; here both padding signs are gone, and
        // the salt is refused though no data is lost.
        QTest::addRow("salt unpadded") << record("8PHy8/T19vf4+fr7/P3+/w", "100000") << false << qint64(0);
        // QByteArray::fromBase64 skips invalid characters by default, which would give back the
        // right salt here.
        QTest::addRow("salt not base64")
            << record("8PHy8/T19vf4+fr7/P3+/w=!", "100000") << false << qint64(0);
        QTest::addRow("not JSON") << QByteArray("salt=1") << false << qint64(0);
        QTest::addRow("an array") << QByteArray("[]") << false << qint64(0);
    }
    void reads() {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(qint64, rounds);
        const std::optional<AdminPasswordRecord> record = AdminPasswordRecord::fromJson(json);
        QCOMPARE(record.has_value(), readable);
        // The 0 in the unreadable rows is a filler and is never compared.
        if (record) {
            QCOMPARE(record->salt, salt);
            QCOMPARE(record->hash, oldHash);
            QCOMPARE(record->rounds, rounds);
        }
    }

    void acceptsOnlyTheRecordsOwnPassword_data() {
        QTest::addColumn<QByteArray>("hash");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("an older record's rounds") << oldHash << QStringLiteral("open sesame") << true;
        QTest::addRow("wrong password") << oldHash << QStringLiteral("open sesame ") << false;
        QTest::addRow("empty password") << oldHash << QString() << false;
        QTest::addRow("31-byte hash") << oldHash.left(31) << QStringLiteral("open sesame") << false;
        // The first 32 bytes are right, so a comparison that stopped at the expected length would
        // accept this one.
        QTest::addRow("33-byte hash") << oldHash + '\0' << QStringLiteral("open sesame") << false;
    }
    void acceptsOnlyTheRecordsOwnPassword() {
        QFETCH(QByteArray, hash);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // The count must stay the one the shared hash was made with, or the right password is
        // refused too. The extra parentheses keep the commas inside the braces from splitting the
        // macro's arguments.
        QCOMPARE((AdminPasswordRecord{salt, hash, 100000}.accepts(typed)), accepted);
    }

    void newRecordsTakeFreshSaltAndTheStrongerCount() {
        const std::optional<AdminPasswordRecord> first =
            AdminPasswordRecord::make(QStringLiteral("open sesame"));
        const std::optional<AdminPasswordRecord> second =
            AdminPasswordRecord::make(QStringLiteral("open sesame"));
        // QVERIFY leaves the test when it fails, so both records can be dereferenced below.
        QVERIFY(first && second);
        QCOMPARE(first->rounds, qint64(600000));
        QCOMPARE(first->salt.size(), 16);
        QCOMPARE(first->hash.size(), 32);
        QVERIFY(first->salt != second->salt);
        QVERIFY(first->hash != second->hash);
        QVERIFY(first->accepts(QStringLiteral("open sesame")));
        // A record that went through its stored form still verifies.
        QVERIFY(AdminPasswordRecord::fromJson(first->toJson())->accepts(QStringLiteral("open sesame")));
    }
};

TAMREL_TEST(AdminPasswordRecordTest)

} // namespace AdminPasswordRecordTestFile
#include "AdminPasswordRecordTest.moc"
