#include "Answered.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "security/core/FakeKeyring.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QTest>

namespace LoginVaultPurgeTestFile {

const QUuid clientId = testId(1);

FakeKeyring& keyring() {
    return static_cast<FakeKeyring&>(Keyring::system());
}

// One change that adds the client.
void addClient(Store& store, const QString& name, const QList<Credential>& logins = {}) {
    store.update([&](Database& db) {
        Client client;
        client.id = clientId;
        client.name = name;
        client.createdAt = localTime(2026, 2, 2);
        if (!logins.isEmpty())
            client.credentials = logins;
        db.clients << client;
    });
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
        addClient(store, QStringLiteral("Acme & Co"));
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

    // A password saved for a new client whose creation is then undone: the item stays while a
    // redo can bring the client back, and goes once nothing can (a new change drops the redo, or
    // the history goes as at quit), without the user's say and without a read of its own.
    void anItemNoOneCanReachGoes_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("kept");
        QTest::newRow("redo still possible") << QStringLiteral("nothing") << true;
        QTest::newRow("redone") << QStringLiteral("redo") << true;
        QTest::newRow("a new change") << QStringLiteral("change") << false;
        QTest::newRow("history cleared (quit)") << QStringLiteral("clear") << false;
        QTest::newRow("binned, history cleared") << QStringLiteral("bin") << true;
    }
    void anItemNoOneCanReachGoes() {
        QFETCH(QString, then);
        QFETCH(bool, kept);
        FreshDataDir dir;
        Store store(dir.options());
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        store.clearUndoHistory();
        Credential webHost = Credential::create(CredentialKind::webHost);
        addClient(store, QStringLiteral("New client"), {webHost});
        OwnerLogins::savePassword(store, LoginVault::clients(), LoginOwner::client, clientId, webHost.id,
                                  QStringLiteral("typed"), &store,
                                  [](std::optional<Vault::Failure>) { return true; });
        QVERIFY(Answered::settle());
        const FakeKeyring::Key item{LoginVault::clients().service(),
                                    clientId.toString(QUuid::WithoutBraces).toUpper()};
        QVERIFY(keyring().items.contains(item));
        if (then == QLatin1String("bin"))
            Bin::binClient(store, clientId);
        else
            store.undo();
        QVERIFY(Answered::settle());
        QVERIFY(keyring().items.contains(item));
        const int finds = keyring().finds;
        if (then == QLatin1String("redo")) {
            store.redo();
        } else if (then == QLatin1String("change")) {
            store.update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
            QVERIFY(store.saveNow().ok());
        } else if (then == QLatin1String("clear") || then == QLatin1String("bin")) {
            store.clearUndoHistory();
        }
        QVERIFY(Answered::settle());
        QCOMPARE(keyring().items.contains(item), kept);
        QCOMPARE(keyring().finds, finds);
    }
};

TAMREL_TEST(LoginVaultPurgeTest)

} // namespace LoginVaultPurgeTestFile
#include "LoginVaultPurgeTest.moc"
