#include "Answered.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "security/core/FakeKeyring.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

namespace LoginVaultPurgeTestFile {

const QUuid clientId = testId(1);

FakeKeyring& keyring() {
    return static_cast<FakeKeyring&>(Keyring::system());
}

// A client emptied from the bin takes its keyring item along; when the keyring keeps it, the
// user is told whose logins stay there.
class LoginVaultPurgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "purge-test");
        keyring() = FakeKeyring();
        LoginVault::clients().clearCache();
    }
    void cleanup() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void aPurgeTheKeyringRefusesSaysWhoseLoginsStay_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addRow("unlocked keyring") << false << QString();
        QTest::addRow("locked keyring")
            << true
            << QStringLiteral(
                   "The saved logins of “Acme & Co” couldn't be removed from the keyring while it's "
                   "locked. They stay there as “Tamrel Studio – Acme & Co”; unlock the keyring and "
                   "remove them in your keyring app (Passwords and Keys, KDE Wallet).");
    }
    void aPurgeTheKeyringRefusesSaysWhoseLoginsStay() {
        QFETCH(bool, locked);
        QFETCH(QString, message);
        FreshDataDir dir;
        Store store(dir.options());
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        store.update([&](Database& db) {
            Client client;
            client.id = clientId;
            client.name = QStringLiteral("Acme & Co");
            client.createdAt = localTime(2026, 2, 2);
            db.clients << client;
        });
        const FakeKeyring::Key item{LoginVault::clients().service(),
                                    clientId.toString(QUuid::WithoutBraces).toUpper()};
        keyring().items.insert(item, {QStringLiteral("Tamrel Studio – Acme & Co"), "[]"});
        Bin::binClient(store, clientId);
        keyring().locked = locked;
        Bin::emptyBin(store);
        QVERIFY(Answered::settle());
        QVERIFY(!store.db().clients.byId(clientId));
        QCOMPARE(keyring().items.contains(item), locked);
        QCOMPARE(store.lastError().value_or(QString()), message);
    }
};

TAMREL_TEST(LoginVaultPurgeTest)

} // namespace LoginVaultPurgeTestFile
#include "LoginVaultPurgeTest.moc"
