/*
 * Tests how passwords kept in the workspace as base64 text of an encrypted box are opened, sealed
 * and moved to the keyring, all against a fake keyring. Two tests call decrypt and encrypt
 * directly; the others fill a Store with logins, run migrate, wait in Answered::settle for the
 * keyring's answers, then look at both ends: what the store still holds and what the vault
 * returns. One FakeKeyring serves both the key lookup and the vault's passwords, and it is
 * replaced before each test. Change counters are connected after the set-up updates, so they count
 * the migration alone.
 */
#include "Answered.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "security/core/LegacyPasswords.h"
#include "security/core/LoginVault.h"

#include <QTest>

namespace LegacyPasswordsTestFile {

// Key 00 01 … 1f, nonce a0 … ab; the texts were sealed with Python's cryptography package.
const QByteArray key =
    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const QString hunter2 = QStringLiteral("oKGio6Slpqeoqaqrjm0SWSC5MCfL5aobdPsWtGz5Z/PKjqM=");
const QString notUtf8 = QStringLiteral("oKGio6SlpqeoqaqrGeYdT5v7ICfVkuDZZZVWFoeMvi4="); // ff fe 61 62
const QString emptyBox = QStringLiteral("oKGio6SlpqeoqaqrXGmWJa9Lk6D4IgoqYRnF0A==");
const QString keyAccount = QStringLiteral("password-encryption-key");

// Returns the same box with one bit changed. The result is still well-formed base64, so a failure
// comes from opening the box and not from decoding the text. Byte 14 lies past the 12-byte nonce,
// and the decoded box must have at least 15 bytes.
QString flipped(const QString& encrypted) {
    QByteArray box = QByteArray::fromBase64(encrypted.toLatin1());
    box[14] = char(box[14] ^ 0x01);
    return QString::fromLatin1(box.toBase64());
}

// Login n gets the id testId(100 + n), which keeps logins apart from the clients and projects
// numbered from 1: login 4 is testId(104). A nullopt means the login has no old value, which is
// different from one that is present but empty.
Credential legacyLogin(int n, const std::optional<QString>& encrypted) {
    Credential credential;
    credential.id = testId(100 + n);
    credential.name = QStringLiteral("Login %1").arg(n);
    credential.encryptedPassword = encrypted;
    return credential;
}

class LegacyPasswordsTest : public QObject {
    Q_OBJECT
    FakeKeyring keyring;

    // Puts the key under the service name that init sets in the environment and the account the
    // encrypt test finds it under; if either differed, the lookup would miss it.
    void storeKey(const QByteArray& bytes) {
        keyring.put({QStringLiteral("test-vault"), keyAccount}, {QString(), bytes});
    }

private Q_SLOTS:
    // Qt runs this before each test function and each data row, so keys, items and call counts
    // don't carry over. The keyring is assigned in place, so its address stays the same.
    void init() {
        keyring = FakeKeyring();
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault");
    }
    void cleanupTestCase() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void decrypts_data() {
        QTest::addColumn<QByteArray>("storedKey");
        QTest::addColumn<QString>("encrypted");
        QTest::addColumn<QString>("password"); // empty with a failure
        QTest::addColumn<int>("failure");      // -1: none
        QTest::addRow("the stored form") << key << hunter2 << "hunter2" << -1;
        // A box around zero bytes opens to an empty password, which is a success and has to stay
        // distinct from a failure; hence the separate failure column.
        QTest::addRow("empty box") << key << emptyBox << "" << -1;
        QTest::addRow("a flipped bit") << key << flipped(hunter2) << "" << int(Vault::Failure::badData);
        QTest::addRow("not UTF-8") << key << notUtf8 << "" << int(Vault::Failure::badData);
        QTest::addRow("not base64") << key << QStringLiteral("oKGio6Sl!") << ""
                                    << int(Vault::Failure::badData);
        // Qt's default base64 decoding skips characters outside the alphabet, so a lenient reader
        // would open this text. The row demands strict decoding.
        QTest::addRow("a line break")
            << key << hunter2.left(8) + "\n" + hunter2.mid(8) << "" << int(Vault::Failure::badData);
        // A key of the wrong length counts as no key rather than as bad data.
        QTest::addRow("a 16-byte key") << key.left(16) << hunter2 << "" << int(Vault::Failure::noKey);
        // An empty storedKey makes the test skip storeKey, so the keyring holds no item at all.
        QTest::addRow("no key") << QByteArray() << hunter2 << "" << int(Vault::Failure::noKey);
    }
    void decrypts() {
        QFETCH(QByteArray, storedKey);
        QFETCH(QString, encrypted);
        QFETCH(QString, password);
        QFETCH(int, failure);
        if (!storedKey.isEmpty())
            storeKey(storedKey);
        LegacyPasswords legacy(&keyring);
        const auto result = legacy.decrypt(encrypted);
        if (failure < 0)
            QCOMPARE(std::get<QString>(result), password);
        else
            QCOMPARE(int(std::get<Vault::Failure>(result)), failure);
        QCOMPARE(keyring.stores(), 0); // decrypting never makes a key
    }

    // The keyring starts empty here, so the first encrypt has to make and store the key that the
    // second encrypt and the decrypt then use.
    void encryptsWithFreshNoncesAndKeepsAWrongLengthKey() {
        LegacyPasswords legacy(&keyring);
        const QString first = std::get<QString>(legacy.encrypt(QStringLiteral("pässword")));
        const QString second = std::get<QString>(legacy.encrypt(QStringLiteral("pässword")));
        QVERIFY(first != second);
        // The box adds 28 bytes to the text, 12 of them the nonce. The text has 8 characters but 9
        // bytes, because ä takes two in UTF-8, so 37 in all.
        QCOMPARE(QByteArray::fromBase64(first.toLatin1()).size(), 28 + 9);
        QCOMPARE(std::get<QString>(legacy.decrypt(first)), QStringLiteral("pässword"));
        QCOMPARE(keyring.items().value({QStringLiteral("test-vault"), keyAccount}).data.size(), 32);

        keyring = FakeKeyring();
        storeKey(key.left(16));
        LegacyPasswords wrongLength(&keyring);
        QCOMPARE(int(std::get<Vault::Failure>(wrongLength.encrypt(QStringLiteral("x")))),
                 int(Vault::Failure::noKey));
        // The unusable key is left as it was. Overwriting it would lose whatever was stored there.
        QCOMPARE(keyring.items().first().data, key.left(16));
    }

    void migratesWhatItCanInOneChangeWithoutUndo() {
        FreshDataDir dir;
        Store store(dir.options());
        // An optional that holds an empty string, not an empty optional. The two compare unequal,
        // which lets the checks below tell a skipped login from a cleared one.
        const std::optional<QString> blank = QString();
        store.update([&](Database& db) {
            Client first;
            first.id = testId(1);
            first.name = QStringLiteral("Acme");
            first.createdAt = localTime(2026, 1, 5);
            first.credentials = QList<Credential>{legacyLogin(1, hunter2), legacyLogin(2, flipped(hunter2)),
                                                  legacyLogin(3, blank), legacyLogin(4, emptyBox)};
            Client second;
            second.id = testId(2);
            second.createdAt = localTime(2026, 1, 5);
            second.credentials = QList<Credential>{legacyLogin(5, notUtf8)};
            db.clients << first << second;
            Project project;
            project.id = testId(3);
            project.startDate = project.createdAt = localTime(2026, 1, 5);
            project.logins = QList<Credential>{legacyLogin(6, hunter2)};
            db.projects << project;
        });
        // Drops the undo step of the set-up, so canUndo below speaks for the migration alone.
        store.clearUndoHistory();
        storeKey(key);
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &keyring);
        int changes = 0;
        connect(&store, &Store::changed, this, [&] { ++changes; });

        LegacyPasswords(&keyring).migrate(store, vault);

        // migrate returns before the keyring has answered, so the results can be checked only
        // after this.
        QVERIFY(Answered::settle());
        QCOMPARE(changes, 1);
        QVERIFY(!store.canUndo());
        const QList<Credential> acme = *store.db().clients.byId(testId(1))->credentials;
        QCOMPARE(acme.at(0).encryptedPassword, std::optional<QString>());
        QCOMPARE(acme.at(1).encryptedPassword, std::optional(flipped(hunter2))); // didn't open: kept
        QCOMPARE(acme.at(2).encryptedPassword, blank);                           // empty: skipped
        QCOMPARE(acme.at(3).encryptedPassword, std::optional<QString>());        // empty box: cleared
        // This box opens, but its bytes aren't valid UTF-8, so the value stays where it is.
        QCOMPARE(store.db().clients.byId(testId(2))->credentials->first().encryptedPassword,
                 std::optional(notUtf8));
        // The same value that was moved for login 1 stays here: migrate handles the logins of
        // clients, not those of projects.
        QCOMPARE(store.db().projects.byId(testId(3))->logins->first().encryptedPassword,
                 std::optional(hunter2));
        // Without this the vault could answer from memory, and the next two checks wouldn't show
        // that the passwords reached the keyring.
        vault.clearCache();
        QCOMPARE(*vault.password(testId(1), testId(101)), QStringLiteral("hunter2"));
        QCOMPARE(*vault.password(testId(1), testId(104)), QString());

        // The password is only in the keyring, never in the saved workspace.
        const SaveResult saved = store.saveNow();
        QVERIFY2(saved.ok(), qPrintable(saved.error.value_or(QString())));
        // Shows that the file was really written with the logins in it; a missing or empty file
        // would pass the next check too.
        QVERIFY(readFile(dir.file(QStringLiteral("db.json"))).contains("Login 1"));
        QVERIFY(!readFile(dir.file(QStringLiteral("db.json"))).contains("hunter2"));

        // Nothing movable left: no change at all.
        LegacyPasswords(&keyring).migrate(store, vault);
        QVERIFY(Answered::settle());
        QCOMPARE(changes, 1);
    }

    // The workspace changes while the keyring answers: the move works on what it read, and
    // clears only the values the workspace still holds, in one change.
    void editsWhileMovingAreKept_data() {
        QTest::addColumn<bool>("clientDeleted"); // else the login's older value replaced
        QTest::addRow("login edited meanwhile") << false;
        QTest::addRow("client gone meanwhile") << true;
    }
    void editsWhileMovingAreKept() {
        QFETCH(bool, clientDeleted);
        FreshDataDir dir;
        Store store(dir.options());
        store.update([&](Database& db) {
            Client client;
            client.id = testId(1);
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 1, 5);
            client.credentials = QList<Credential>{legacyLogin(1, hunter2), legacyLogin(2, hunter2)};
            db.clients << client;
        });
        storeKey(key);
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &keyring);
        // Holds back the keyring's answers, which opens the gap between reading the old values and
        // clearing them.
        keyring.hold();
        LegacyPasswords(&keyring).migrate(store, vault);
        // One call waiting means migrate has started and is stopped at the keyring. The edit below
        // must not come earlier, or migrate would read the edited data.
        TRY_COMPARE(keyring.heldCalls(), 1);
        store.update([&](Database& db) {
            if (clientDeleted)
                db.clients.removeIf([](const Client& c) { return c.id == testId(1); });
            else
                (*db.clients.editById(testId(1))->credentials)[1].encryptedPassword = QStringLiteral("bmV3");
            return true;
        });
        // Connected after the edit, so the edit isn't counted. With the client gone there is
        // nothing to clear and the count stays 0; otherwise clearing login 1 makes it 1.
        int changes = 0;
        connect(&store, &Store::changed, this, [&] { ++changes; });
        keyring.release();
        QVERIFY(Answered::settle());
        QCOMPARE(changes, clientDeleted ? 0 : 1);
        if (!clientDeleted) {
            const QList<Credential> acme = *store.db().clients.byId(testId(1))->credentials;
            QCOMPARE(acme.at(0).encryptedPassword, std::optional<QString>());
            // The new value differs from the one migrate read, so it is kept, although the login
            // had the same old value as login 1.
            QCOMPARE(acme.at(1).encryptedPassword, std::optional(QStringLiteral("bmV3")));
        }
        // What was read went to the keyring all the same.
        vault.clearCache();
        // Holds in both rows: the password is stored under the client's id even when that client
        // has been deleted meanwhile.
        QCOMPARE(*vault.password(testId(1), testId(101)), QStringLiteral("hunter2"));
    }

    // A login without an old value must not cause a keyring call, not even a lookup of the key.
    void nothingToMoveTouchesNoKeyring() {
        FreshDataDir dir;
        Store store(dir.options());
        store.update([&](Database& db) {
            Client client;
            client.id = testId(1);
            client.credentials = QList<Credential>{legacyLogin(1, std::nullopt)};
            db.clients << client;
        });
        int changes = 0;
        connect(&store, &Store::changed, this, [&] { ++changes; });
        LoginVault vault(QStringLiteral(".client"), QString(), QString(), &keyring);
        LegacyPasswords(&keyring).migrate(store, vault);
        QVERIFY(Answered::settle());
        QCOMPARE(changes, 0);
        QCOMPARE(keyring.finds() + keyring.stores(), 0);
    }
};

TAMREL_TEST(LegacyPasswordsTest)

} // namespace LegacyPasswordsTestFile
#include "LegacyPasswordsTest.moc"
