#include "TestSupport.h"

#include "security/core/FakeKeyring.h"
#include "security/core/LoginVault.h"

#include <QTest>

namespace LoginVaultTestFile {

const QUuid owner = testId(1);
const QString account = owner.toString(QUuid::WithoutBraces).toUpper();

Credential login(int n, CredentialKind kind, const QString& name = {}, const QString& url = {}) {
    Credential credential;
    credential.id = testId(100 + n);
    credential.kind = kind;
    credential.name = name;
    credential.url = url;
    return credential;
}

QString idText(int n) {
    return testId(100 + n).toString(QUuid::WithoutBraces).toUpper();
}

class LoginVaultTest : public QObject {
    Q_OBJECT
    FakeKeyring keyring;

    LoginVault clients() {
        return LoginVault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                          QStringLiteral("Unnamed client"), &keyring);
    }

private Q_SLOTS:
    void init() {
        keyring = FakeKeyring();
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault");
    }
    void cleanupTestCase() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }

    void servicesAndLabels_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("project");
        QTest::addRow("set") << true << QByteArray("test-vault") << "test-vault.client"
                             << "test-vault.project";
        QTest::addRow("empty") << true << QByteArray() << ".client"
                               << ".project";
        QTest::addRow("absent") << false << QByteArray() << "studio.tamrel.vault.client"
                                << "studio.tamrel.vault.project";
    }
    void servicesAndLabels() {
        QFETCH(bool, present);
        QFETCH(QByteArray, value);
        QFETCH(QString, client);
        QFETCH(QString, project);
        if (present)
            qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", value);
        else
            qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
        QCOMPARE(LoginVault::clients().service(), client);
        QCOMPARE(LoginVault::projects().service(), project);
        QCOMPARE(QStringLiteral("Tamrel Studio – ").size(), 16);
        QCOMPARE(LoginVault::clients().label(QString()), QStringLiteral("Tamrel Studio – Unnamed client"));
        QCOMPARE(LoginVault::projects().label(QStringLiteral("P-0003 Site")),
                 QStringLiteral("Tamrel Studio project – P-0003 Site"));
        QCOMPARE(LoginVault::projects().label(QString()),
                 QStringLiteral("Tamrel Studio project – Unnamed project"));
    }

    void writesEntriesInOrderWithAddressesAsTyped() {
        const QList<Credential> logins{
            login(1, CredentialKind::service, QStringLiteral("Name"), QStringLiteral("https://a.example/x")),
            login(2, CredentialKind::webHost), login(3, CredentialKind::dnsHost)};
        const QByteArray json = LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("pw1")},
                                                                 {idText(3), QStringLiteral("pw3")},
                                                                 {idText(9), QStringLiteral("stray")}});
        // Only logins with a password, in the logins' order; keys in a fixed order; "/" as is.
        const QString text = QString::fromUtf8(json);
        QVERIFY2(text.contains(
                     QStringLiteral(
                         "\"login\": \"Service – Name\",\n        \"address\": \"https://a.example/x\",\n"
                         "        \"username\": \"\",\n        \"password\": \"pw1\",\n"
                         "        \"notes\": \"\",\n        \"id\": \"") +
                     idText(1) + "\""),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\"login\": \"DNS host\"")));
        QVERIFY(!text.contains(QStringLiteral("Web host")));
        QVERIFY(!text.contains(QStringLiteral("stray")));
        QVERIFY(text.indexOf(QStringLiteral("pw1")) < text.indexOf(QStringLiteral("pw3")));
        QCOMPARE(
            LoginVault::readEntries(json).value_or(LoginVault::Passwords()),
            (LoginVault::Passwords{{idText(1), QStringLiteral("pw1")}, {idText(3), QStringLiteral("pw3")}}));
    }

    void readsEntries_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("password"); // of login 1
        const auto entry = [](const QByteArray& id, const QByteArray& password) {
            return "{\"id\":\"" + id + "\",\"password\":\"" + password +
                   "\",\"login\":\"L\",\"address\":\"\",\"username\":\"\",\"notes\":\"\"}";
        };
        const QByteArray one = idText(1).toLatin1();
        QTest::addRow("later duplicate wins")
            << "[" + entry(one, "first") + "," + entry(one, "second") + "]" << true << "second";
        QTest::addRow("lower-case id") << "[" + entry(one.toLower(), "pw") + "]" << true << "pw";
        QTest::addRow("empty password skipped") << "[" + entry(one, "") + "]" << true << "";
        QTest::addRow("entry without notes")
            << QByteArray("[{\"id\":\"" + one +
                          "\",\"password\":\"p\",\"login\":\"L\",\"address\":\"\",\"username\":\"\"}]")
            << false << "";
        QTest::addRow("not an array") << QByteArray("{}") << false << "";
        QTest::addRow("not JSON") << QByteArray("pw") << false << "";
    }
    void readsEntries() {
        QFETCH(QByteArray, data);
        QFETCH(bool, readable);
        QFETCH(QString, password);
        keyring.items.insert({QStringLiteral("test-vault.client"), account}, {QString(), data});
        LoginVault vault = clients();
        QCOMPARE(vault.passwords(owner).has_value(), readable);
        // An item that can't be read refuses the owner: a write would lose what it holds.
        QCOMPARE(vault.isDenied(owner), !readable);
        if (readable)
            QCOMPARE(*vault.password(owner, testId(101)), password);
        QCOMPARE(vault
                     .setPassword(QStringLiteral("new"), testId(101), owner, QString(),
                                  {login(1, CredentialKind::service)})
                     .has_value(),
                 !readable);
        if (!readable)
            QCOMPARE(keyring.items.first().data, data);
    }

    void savesAndClears() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        QCOMPARE(*vault.password(owner, testId(101)), QString()); // no item: empty, not none
        QVERIFY(keyring.items.isEmpty());

        QVERIFY(
            !vault.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QVERIFY(
            !vault.setPassword(QStringLiteral("two"), testId(102), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(keyring.items.size(), 1);
        QCOMPARE(keyring.items.firstKey(), FakeKeyring::Key(QStringLiteral("test-vault.client"), account));
        QCOMPARE(keyring.items.first().label, QStringLiteral("Tamrel Studio – Acme"));
        QVERIFY(vault.hasPassword(owner, testId(102)));

        QVERIFY(!vault.setPassword(QString(), testId(101), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(LoginVault::readEntries(keyring.items.first().data)->keys(), QStringList{idText(2)});
        // Clearing the last password deletes the item.
        QVERIFY(!vault.setPassword(QString(), testId(102), owner, QStringLiteral("Acme"), logins));
        QVERIFY(keyring.items.isEmpty());
        QCOMPARE(*vault.password(owner, testId(102)), QString());
    }

    void onlyWhatTheKeyringTookIsCached() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("kept"), testId(101), owner, QString(), logins));
        keyring.refuseWrites = true;
        QCOMPARE(vault.setPassword(QStringLiteral("lost"), testId(101), owner, QString(), logins),
                 std::optional(Vault::Failure::noKey));
        QCOMPARE(*vault.password(owner, testId(101)), QStringLiteral("kept"));
    }

    void aRefusedOwnerIsNotAskedAgainUntilForgotten() {
        LoginVault vault = clients();
        keyring.refuseReads = true;
        QVERIFY(!vault.passwords(owner));
        QVERIFY(!vault.password(owner, testId(101)));
        QCOMPARE(keyring.finds, 1);
        QCOMPARE(vault.setPassword(QStringLiteral("x"), testId(101), owner, QString(), {}),
                 std::optional(Vault::Failure::noKey));
        QCOMPARE(keyring.finds, 1);
        keyring.refuseReads = false;
        vault.forget(owner);
        QVERIFY(vault.passwords(owner));
        QCOMPARE(keyring.finds, 2);
        QVERIFY(!vault.isDenied(owner));
    }

    void lockingDropsTheTextsButNotWhichLoginsHaveOne() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("one"), testId(101), owner, QString(), logins));
        const int finds = keyring.finds;
        vault.dropPasswords();
        QVERIFY(vault.hasPassword(owner, testId(101)));
        QVERIFY(!vault.hasPassword(owner, testId(102)));
        QCOMPARE(keyring.finds, finds);
        QCOMPARE(*vault.password(owner, testId(101)), QStringLiteral("one")); // read again from the keyring
        QCOMPARE(keyring.finds, finds + 1);
    }

    void vaultsNeverCross() {
        LoginVault clientVault = clients();
        LoginVault projectVault(QStringLiteral(".project"), QStringLiteral("Tamrel Studio project – "),
                                QStringLiteral("Unnamed project"), &keyring);
        QVERIFY(!clientVault.setPassword(QStringLiteral("client pw"), testId(101), owner, QString(),
                                         {login(1, CredentialKind::service)}));
        QCOMPARE(*projectVault.password(owner, testId(101)), QString());
        QVERIFY(!projectVault.setPassword(QStringLiteral("project pw"), testId(101), owner, QString(),
                                          {login(1, CredentialKind::login)}));
        QCOMPARE(keyring.items.size(), 2);
        clientVault.clearCache();
        QCOMPARE(*clientVault.password(owner, testId(101)), QStringLiteral("client pw"));
    }
};

TAMREL_TEST(LoginVaultTest)

} // namespace LoginVaultTestFile
#include "LoginVaultTest.moc"
