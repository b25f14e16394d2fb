#include "Answered.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "security/core/LoginVault.h"
#include "security/core/OffThread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include <sys/prctl.h>
#include <sys/resource.h>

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

// A keyring whose reads wait until the test answers (as one waits on an unlock prompt).
struct WaitingKeyring : FakeKeyring {
    QSemaphore answer;
    QThread* calledOn = nullptr;
    bool timedOut = false;
    Found find(const QString& service, const QString& account) override {
        calledOn = QThread::currentThread();
        timedOut = !answer.tryAcquire(1, 10000);
        return FakeKeyring::find(service, account);
    }
};

// A keyring that refuses the first `refuseStores` writes, `refuseFinds` reads and
// `refuseUnpromptedFinds` reads made without a prompt, and takes the rest.
struct RefusingKeyring : FakeKeyring {
    int refuseStores = 0;
    std::atomic<int> refuseFinds = 0;
    std::atomic<int> refuseUnpromptedFinds = 0;
    RefusingKeyring() = default;
    RefusingKeyring& operator=(const RefusingKeyring& other) {
        FakeKeyring::operator=(other);
        refuseStores = other.refuseStores;
        refuseFinds = other.refuseFinds.load();
        refuseUnpromptedFinds = other.refuseUnpromptedFinds.load();
        return *this;
    }
    Found find(const QString& service, const QString& account) override {
        const Found found = FakeKeyring::find(service, account);
        if (refuseFinds.fetch_sub(1) > 0)
            return {Outcome::refused, {}};
        return found;
    }
    Found findUnprompted(const QString& service, const QString& account) override {
        const Found found = FakeKeyring::findUnprompted(service, account);
        if (refuseUnpromptedFinds.fetch_sub(1) > 0)
            return {Outcome::refused, {}};
        return found;
    }
    bool store(const QString& service, const QString& account, const QString& label,
               const QByteArray& data) override {
        if (refuseStores > 0) {
            --refuseStores;
            return false;
        }
        return FakeKeyring::store(service, account, label, data);
    }
};

// Waits until no save or clean-up of the vault is out.
bool settle(LoginVault& vault) {
    QObject context;
    bool settled = false;
    vault.whenSaved(&context, [&] { settled = true; });
    return QTest::qWaitFor([&] { return settled; }, busyMachineMs);
}

class LoginVaultTest : public QObject {
    Q_OBJECT
    RefusingKeyring keyring;

    LoginVault clients() {
        return LoginVault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                          QStringLiteral("Unnamed client"), &keyring);
    }

private Q_SLOTS:
    void init() {
        keyring = RefusingKeyring();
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
        // Only logins with a password, in the logins' order; keys in a fixed order; "/" as is; one
        // line, as a keyring kept as text writes the secret raw.
        const QString text = QString::fromUtf8(json);
        QCOMPARE(text, QStringLiteral("[{\"login\":\"Service – Name\",\"address\":\"https://a.example/x\","
                                      "\"username\":\"\",\"password\":\"pw1\",\"notes\":\"\",\"id\":\"") +
                           idText(1) +
                           QStringLiteral("\"},{\"login\":\"DNS host\",\"address\":\"\",\"username\":\"\","
                                          "\"password\":\"pw3\",\"notes\":\"\",\"id\":\"") +
                           idText(3) + QStringLiteral("\"}]"));
        // Line breaks, backslashes and quotes typed in a text: never a line break, and no backslash
        // but before a quote or "u" (a keyring kept as a text file reads "\n" and "\\" as escapes).
        Credential noted = logins.at(0);
        noted.notes = QStringLiteral("first\nsecond\r\n\tC:\\new \"quoted\" \\\\server");
        const QByteArray notedJson = LoginVault::entriesJson({noted}, {{idText(1), QStringLiteral("a\\nb")}});
        QVERIFY(notedJson.contains(
            "\"password\":\"a\\u005Cnb\",\"notes\":\"first\\u000Asecond\\u000D\\u000A\\u0009C:\\u005Cnew "
            "\\\"quoted\\\" \\u005C\\u005Cserver\""));
        QCOMPARE(LoginVault::readEntries(notedJson).value_or(LoginVault::Passwords()).value(idText(1)),
                 QStringLiteral("a\\nb"));
        QCOMPARE(
            LoginVault::readEntries(json).value_or(LoginVault::Passwords()),
            (LoginVault::Passwords{{idText(1), QStringLiteral("pw1")}, {idText(3), QStringLiteral("pw3")}}));
    }

    // What an item holds decides what its owner reads: its passwords; no password when it isn't
    // a list of entries, with the logins usable and a save replacing it; or a refusal when the
    // keyring keeps it locked.
    void readsEntries_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("password"); // of login 1
        const auto entry = [](const QByteArray& id, const QByteArray& password) {
            return "{\"id\":\"" + id + "\",\"password\":\"" + password +
                   "\",\"login\":\"L\",\"address\":\"\",\"username\":\"\",\"notes\":\"\"}";
        };
        const QByteArray one = idText(1).toLatin1();
        QTest::addRow("later duplicate wins")
            << "[" + entry(one, "first") + "," + entry(one, "second") + "]" << false << true << "second";
        QTest::addRow("written on several lines, as before")
            << "[\n    {\n        \"login\": \"L\",\n        \"address\": \"\",\n        \"username\": "
               "\"\",\n"
               "        \"password\": \"pw\",\n        \"notes\": \"\",\n        \"id\": \"" +
                   one + "\"\n    }\n]"
            << false << true << "pw";
        QTest::addRow("lower-case id") << "[" + entry(one.toLower(), "pw") + "]" << false << true << "pw";
        QTest::addRow("empty password skipped") << "[" + entry(one, "") + "]" << false << true << "";
        QTest::addRow("entry without notes")
            << QByteArray("[{\"id\":\"" + one +
                          "\",\"password\":\"p\",\"login\":\"L\",\"address\":\"\",\"username\":\"\"}]")
            << false << false << "";
        QTest::addRow("not an array") << QByteArray("{}") << false << false << "";
        QTest::addRow("not JSON") << QByteArray("pw") << false << false << "";
        QTest::addRow("binary") << QByteArray::fromHex("00ff10e2") << false << false << "";
        // A locked collection whose unlock prompt was dismissed: the item is there, unread.
        QTest::addRow("locked keyring") << "[" + entry(one, "kept") + "]" << true << false << "";
    }
    void readsEntries() {
        QFETCH(QByteArray, data);
        QFETCH(bool, locked);
        QFETCH(bool, readable);
        QFETCH(QString, password);
        keyring.put({QStringLiteral("test-vault.client"), account}, {QString(), data});
        keyring.setLocked(locked);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service)};
        // Only a locked keyring refuses the owner: what it holds can't be known, and a write would
        // lose it.
        QCOMPARE(vault.passwords(owner).has_value(), !locked);
        QCOMPARE(vault.isDenied(owner), locked);
        if (locked) {
            QCOMPARE(vault.setPassword(QStringLiteral("new"), testId(101), owner, QString(), logins),
                     std::optional(Vault::Failure::noKey));
            // Nothing cached, nothing written: the item keeps every password it held.
            QVERIFY(!vault.isCached(owner));
            QVERIFY(!vault.write(owner, QString(), logins));
            QCOMPARE(keyring.items().first().data, data);
            QCOMPARE(keyring.stores(), 0);
            QCOMPARE(keyring.removes(), 0);
            return;
        }
        QCOMPARE(*vault.password(owner, testId(101)), readable ? password : QString());
        QVERIFY(vault.isCached(owner));
        if (!readable) {
            // Read once, and nothing written while no password would replace what it holds.
            QVERIFY(vault.passwords(owner));
            QCOMPARE(keyring.finds(), 1);
            QVERIFY(!vault.write(owner, QString(), logins));
            QVERIFY(!vault.setPassword(QString(), testId(101), owner, QString(), logins));
            QCOMPARE(keyring.items().first().data, data);
            QCOMPARE(keyring.stores() + keyring.removes(), 0);
        }
        // A save writes the item anew, with what this run holds.
        QVERIFY(!vault.setPassword(QStringLiteral("new"), testId(101), owner, QString(), logins));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data),
                 std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("new")}}));
        QVERIFY(!vault.isDenied(owner));
    }

    // Copies of an item are merged; one that isn't a list of entries adds nothing, and takes
    // nothing from the others.
    void copiesMerge() {
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        const QByteArray older = LoginVault::entriesJson(
            logins, {{idText(1), QStringLiteral("old")}, {idText(2), QStringLiteral("two")}});
        const QByteArray newer = LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("new")}});
        const LoginVault::Passwords merged{{idText(1), QStringLiteral("new")},
                                           {idText(2), QStringLiteral("two")}};
        QCOMPARE(LoginVault::mergedEntries({older, newer}), merged);
        QCOMPARE(LoginVault::mergedEntries({older, "not JSON", newer, "{}"}), merged);
    }

    // A delete the locked keyring refuses is told as failed, however it was asked, and the
    // password is still shown as saved.
    void aDeleteTheLockedKeyringRefusesFails_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("last password cleared") << QStringLiteral("clear");
        QTest::newRow("last password cleared, answered later") << QStringLiteral("clear later");
        QTest::newRow("item removed, answered later") << QStringLiteral("remove later");
    }
    void aDeleteTheLockedKeyringRefusesFails() {
        QFETCH(QString, how);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("one"), testId(101), owner, QString(), logins));
        keyring.setLocked(true);
        QObject context;
        std::optional<bool> failed;
        if (how == QLatin1String("clear"))
            failed = vault.setPassword(QString(), testId(101), owner, QString(), logins) ==
                     std::optional(Vault::Failure::noKey);
        else if (how == QLatin1String("clear later"))
            vault.setPassword(QString(), testId(101), owner, QString(), logins, &context,
                              [&](std::optional<Vault::Failure> failure) { failed = failure.has_value(); });
        else
            vault.remove(owner, QStringLiteral("Acme"), &context, [&](bool removed) { failed = !removed; });
        TRY_VERIFY(failed);
        QVERIFY(*failed);
        QCOMPARE(keyring.items().size(), 1);
        if (how != QLatin1String("remove later"))
            QVERIFY(vault.hasPassword(owner, testId(101)));
    }

    void textsAreKeptOnlyWhileAllowed() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("one"), testId(101), owner, QString(), logins));
        vault.clearCache();
        vault.setKeepsTexts(false);
        const int finds = keyring.finds();
        QVERIFY(vault.survey(owner));
        QVERIFY(vault.survey(owner)); // read once
        QCOMPARE(keyring.finds(), finds + 1);
        QVERIFY(vault.hasPassword(owner, testId(101)));
        QVERIFY(!vault.hasPassword(owner, testId(102)));
        // A save reads the item again to rewrite it whole, and keeps no text after.
        QVERIFY(!vault.setPassword(QStringLiteral("two"), testId(102), owner, QString(), logins));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(1)),
                 QStringLiteral("one"));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(2)),
                 QStringLiteral("two"));
        QVERIFY(vault.hasPassword(owner, testId(102)));
        // A closing write without texts leaves the item alone, and says it wrote nothing.
        const int stores = keyring.stores();
        QCOMPARE(vault.write(owner, QString(), logins), std::optional(Vault::Failure::noKey));
        QCOMPARE(keyring.stores(), stores);
    }

    void aSecretReadTurnsCoreDumpsOff() {
        keyring.put({QStringLiteral("test-vault.client"), account}, {QString(), "[]"});
        LoginVault vault = clients();
        QVERIFY(vault.passwords(owner));
        rlimit core{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &core), 0);
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0));
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }

    void keyringCallsLeaveTheWindowsThreadFree() {
        WaitingKeyring waiting;
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &waiting);
        bool busyMeanwhile = false;
        // Fires only if the window's thread handles events while the keyring holds the call.
        QTimer::singleShot(0, [&] {
            busyMeanwhile = OffThread::shared().isBusy(OffThread::Lane::keyring);
            waiting.answer.release();
        });
        QSignalSpy busy(&OffThread::shared(), &OffThread::busyChanged);
        QObject context;
        std::optional<bool> read;
        vault.passwords(owner, &context, [&](const std::optional<LoginVault::Passwords>& passwords) {
            read = passwords.has_value();
        });
        QVERIFY(!read); // the call returns at once
        TRY_VERIFY(read.has_value());
        QVERIFY(*read);
        QVERIFY(!waiting.timedOut);
        QVERIFY(busyMeanwhile);
        QVERIFY(waiting.calledOn != QThread::currentThread());
        QCOMPARE(busy.size(), 2);
        QVERIFY(!OffThread::shared().isBusy(OffThread::Lane::keyring));
    }

    void savesAndClears() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        QCOMPARE(*vault.password(owner, testId(101)), QString()); // no item: empty, not none
        QVERIFY(keyring.items().isEmpty());

        QVERIFY(
            !vault.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QVERIFY(
            !vault.setPassword(QStringLiteral("two"), testId(102), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(keyring.items().size(), 1);
        QCOMPARE(keyring.items().firstKey(), FakeKeyring::Key(QStringLiteral("test-vault.client"), account));
        QCOMPARE(keyring.items().first().label, QStringLiteral("Tamrel Studio – Acme"));
        QVERIFY(vault.hasPassword(owner, testId(102)));

        QVERIFY(!vault.setPassword(QString(), testId(101), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->keys(), QStringList{idText(2)});
        // Clearing the last password deletes the item.
        QVERIFY(!vault.setPassword(QString(), testId(102), owner, QStringLiteral("Acme"), logins));
        QVERIFY(keyring.items().isEmpty());
        QCOMPARE(*vault.password(owner, testId(102)), QString());
    }

    void onlyWhatTheKeyringTookIsCached() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("kept"), testId(101), owner, QString(), logins));
        keyring.setRefuseWrites(true);
        QCOMPARE(vault.setPassword(QStringLiteral("lost"), testId(101), owner, QString(), logins),
                 std::optional(Vault::Failure::noKey));
        QCOMPARE(*vault.password(owner, testId(101)), QStringLiteral("kept"));
    }

    void aRefusedOwnerIsNotAskedAgainUntilForgotten() {
        LoginVault vault = clients();
        keyring.setRefuseReads(true);
        QVERIFY(!vault.passwords(owner));
        QVERIFY(!vault.password(owner, testId(101)));
        QCOMPARE(keyring.finds(), 1);
        QCOMPARE(vault.setPassword(QStringLiteral("x"), testId(101), owner, QString(), {}),
                 std::optional(Vault::Failure::noKey));
        QCOMPARE(keyring.finds(), 1);
        keyring.setRefuseReads(false);
        vault.forget(owner);
        QVERIFY(vault.passwords(owner));
        QCOMPARE(keyring.finds(), 2);
        QVERIFY(!vault.isDenied(owner));
    }

    // The keyring unlocked outside the program after its unlock was turned down: the owners it
    // refused are read again without a prompt, and whoever watches hears it; another collection
    // unlocked, or no keyring at all, leaves them refused (with none, both owners are read again
    // on the change heard, and stay refused). An owner already read isn't read again.
    void aKeyringUnlockedElsewhereIsReadAgain_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("unpromptedFinds");
        QTest::addRow("its collection unlocked") << "unlock" << true << 1;
        QTest::addRow("another collection unlocked") << "other" << false << 1;
        QTest::addRow("no keyring at all") << "missing" << false << 2;
    }
    void aKeyringUnlockedElsewhereIsReadAgain() {
        QFETCH(QString, how);
        QFETCH(bool, read);
        QFETCH(int, unpromptedFinds);
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("kept")}})});
        keyring.setLocked(true);
        keyring.setMissing(how == QLatin1String("missing"));
        LoginVault vault = clients();
        const QUuid other = testId(2);
        QVERIFY(vault.passwords(other) || keyring.missing());
        QVERIFY(!vault.passwords(owner));
        QVERIFY(vault.isDenied(owner));
        QObject watcher;
        QList<QUuid> heard;
        vault.whenReadAgain(&watcher, [&](const QUuid& readAgain) { heard << readAgain; });

        if (how == QLatin1String("unlock"))
            keyring.unlockElsewhere();
        else
            keyring.announceUnlocked();
        TRY_COMPARE(keyring.unpromptedFinds(), unpromptedFinds);
        TRY_VERIFY(OffThread::isIdle());
        QCOMPARE(vault.isDenied(owner), !read);
        QCOMPARE(heard, read ? QList<QUuid>{owner} : QList<QUuid>());
        // Only the reads that may ask the user are counted here: none came of it.
        QCOMPARE(keyring.finds(), 2);
        if (read)
            QCOMPARE(vault.passwords(owner),
                     std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("kept")}}));
    }

    // The keyring unlocked while a read of the owner is out, which then answers refused (it
    // looked before the unlock): the owner is read again without a prompt, whether that read
    // was the first or itself one read again.
    void anUnlockHeardWhileAReadIsOutIsNotLost_data() {
        QTest::addColumn<bool>("readAgain");
        QTest::addRow("its first read") << false;
        QTest::addRow("a read again") << true;
    }
    void anUnlockHeardWhileAReadIsOutIsNotLost() {
        QFETCH(bool, readAgain);
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("kept")}})});
        keyring.refuseFinds = 1;
        LoginVault vault = clients();
        QObject watcher;
        QList<QUuid> heard;
        vault.whenReadAgain(&watcher, [&](const QUuid& readAgain) { heard << readAgain; });
        std::optional<std::optional<LoginVault::Passwords>> answer;
        if (readAgain) {
            QVERIFY(!vault.passwords(owner));
            keyring.refuseUnpromptedFinds = 1;
        }
        keyring.hold();
        if (readAgain)
            keyring.announceUnlocked();
        else
            vault.passwords(owner, &watcher,
                            [&](std::optional<LoginVault::Passwords> read) { answer = read; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        keyring.announceUnlocked();
        keyring.release();
        TRY_COMPARE(heard, QList<QUuid>{owner});
        // The screen that asked was answered refused: the read again tells it otherwise.
        QVERIFY(readAgain || (answer && !answer->has_value()));
        QCOMPARE(keyring.finds(), 1);
        QCOMPARE(keyring.unpromptedFinds(), readAgain ? 2 : 1);
        QVERIFY(!vault.isDenied(owner));
        QCOMPARE(vault.passwords(owner),
                 std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("kept")}}));
    }

    void lockingDropsTheTextsButNotWhichLoginsHaveOne() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service), login(2, CredentialKind::service)};
        QVERIFY(!vault.setPassword(QStringLiteral("one"), testId(101), owner, QString(), logins));
        const int finds = keyring.finds();
        vault.dropPasswords();
        QVERIFY(vault.hasPassword(owner, testId(101)));
        QVERIFY(!vault.hasPassword(owner, testId(102)));
        QCOMPARE(keyring.finds(), finds);
        QCOMPARE(*vault.password(owner, testId(101)), QStringLiteral("one")); // read again from the keyring
        QCOMPARE(keyring.finds(), finds + 1);
    }

    // The item holds an entry for a login the workspace doesn't have (a backup restored from
    // before that login was made): a save keeps it as it was, texts and password.
    void aSaveKeepsEntriesOfLoginsItDoesntKnow() {
        Credential restored =
            login(9, CredentialKind::service, QStringLiteral("Old host"), QStringLiteral("old.example"));
        restored.username = QStringLiteral("old-user");
        restored.notes = QStringLiteral("from the backup");
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins + QList<Credential>{restored},
                                                        {{idText(1), QStringLiteral("one")},
                                                         {idText(9), QStringLiteral("nine")}})});
        LoginVault vault = clients();
        QVERIFY(
            !vault.setPassword(QStringLiteral("two"), testId(102), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(keyring.items().value({QStringLiteral("test-vault.client"), account}).data,
                 LoginVault::entriesJson(logins + QList<Credential>{restored},
                                         {{idText(1), QStringLiteral("one")},
                                          {idText(2), QStringLiteral("two")},
                                          {idText(9), QStringLiteral("nine")}}));
        // A password cleared leaves; the kept entry stays.
        QVERIFY(!vault.setPassword(QString(), testId(101), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(
            LoginVault::readEntries(
                keyring.items().value({QStringLiteral("test-vault.client"), account}).data)
                .value_or(LoginVault::Passwords()),
            (LoginVault::Passwords{{idText(2), QStringLiteral("two")}, {idText(9), QStringLiteral("nine")}}));
    }

    // Saves for one owner made while its read is out (the keyring's unlock prompt open): each
    // builds on the ones answered before it, so every password lands next to what the item held.
    void quickSavesForOneOwnerAllLand_data() {
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("keepsTexts"); // the admin lock open
        for (int saves : {2, 3})
            for (bool keeps : {false, true})
                QTest::addRow("%d saves, texts %s", saves, keeps ? "kept" : "dropped") << saves << keeps;
    }
    void quickSavesForOneOwnerAllLand() {
        QFETCH(int, saves);
        QFETCH(bool, keepsTexts);
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost),
                                       login(3, CredentialKind::ftpHost), login(4, CredentialKind::dnsHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("before")}})});
        LoginVault vault = clients();
        vault.setKeepsTexts(keepsTexts);
        QObject context;
        QList<std::optional<Vault::Failure>> answers;
        bool saved = false;
        keyring.hold();
        for (int i = 0; i < saves; ++i)
            vault.setPassword(QStringLiteral("typed-%1").arg(i), testId(102 + i), owner,
                              QStringLiteral("Acme"), logins, &context,
                              [&](std::optional<Vault::Failure> failure) { answers << failure; });
        QCOMPARE(vault.unsaved().size(), saves);
        QCOMPARE(vault.unsaved().first().login, QStringLiteral("Mail host"));
        vault.whenSaved(&context, [&] { saved = true; });
        TRY_VERIFY(keyring.heldCalls() > 0);
        QVERIFY(!saved);
        keyring.release();
        TRY_VERIFY(saved);
        QCOMPARE(answers, QList<std::optional<Vault::Failure>>(saves, std::nullopt));
        QVERIFY(vault.unsaved().isEmpty());
        LoginVault::Passwords expected{{idText(1), QStringLiteral("before")}};
        for (int i = 0; i < saves; ++i)
            expected.insert(idText(2 + i), QStringLiteral("typed-%1").arg(i));
        QCOMPARE(*LoginVault::readEntries(keyring.items().first().data), expected);
        QCOMPARE(keyring.finds(), 1); // one read, however many saves waited on it
    }

    // "Try again" while a save waits on the owner's read (an unlock prompt open): the save reads
    // again rather than being dropped, and is answered either way, so nothing waits on it.
    void aForgetKeepsTheSavesWaitingOnItsRead_data() {
        QTest::addColumn<bool>("refused");
        QTest::addRow("read again") << false;
        QTest::addRow("refused when read again") << true;
    }
    void aForgetKeepsTheSavesWaitingOnItsRead() {
        QFETCH(bool, refused);
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("before")}})});
        keyring.setRefuseReads(refused);
        LoginVault vault = clients();
        QObject context;
        std::optional<std::optional<Vault::Failure>> answer;
        bool saved = false;
        keyring.hold();
        vault.setPassword(QStringLiteral("typed"), testId(102), owner, QStringLiteral("Acme"), logins,
                          &context, [&](std::optional<Vault::Failure> failure) { answer = failure; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        vault.forget(owner);
        vault.whenSaved(&context, [&] { saved = true; });
        keyring.release();
        TRY_VERIFY(saved);
        QCOMPARE(*answer, refused ? std::optional(Vault::Failure::noKey) : std::nullopt);
        QVERIFY(vault.unsaved().isEmpty());
        LoginVault::Passwords expected{{idText(1), QStringLiteral("before")}};
        if (!refused)
            expected.insert(idText(2), QStringLiteral("typed"));
        QCOMPARE(*LoginVault::readEntries(keyring.items().first().data), expected);
        QCOMPARE(keyring.finds(), 2);
    }

    // "Try again" while only a screen waits on the owner's read: the fresh read answers it, not
    // the one from before (refused, its prompt dismissed meanwhile).
    void aForgetKeepsAScreenWaitingOnItsRead() {
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("before")}})});
        keyring.refuseFinds = 1;
        LoginVault vault = clients();
        QObject context;
        std::optional<std::optional<LoginVault::Passwords>> answer;
        keyring.hold();
        vault.passwords(owner, &context, [&](std::optional<LoginVault::Passwords> read) { answer = read; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        vault.forget(owner);
        keyring.release();
        TRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("before")}}));
        QCOMPARE(keyring.finds(), 2);
        QVERIFY(vault.isCached(owner));
        QVERIFY(!vault.isDenied(owner));
    }

    // Two saves built on one read, the first refused and the second (carrying both) taken: the
    // cache doesn't go back to what it held before the first, so the next save keeps what the
    // keyring holds.
    void aRefusalAnsweredBeforeALaterWriteTookKeepsWhatItTook() {
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost),
                                       login(3, CredentialKind::ftpHost)};
        keyring.refuseStores = 1;
        LoginVault vault = clients();
        QObject context;
        keyring.hold();
        for (const auto& [n, text] : {std::pair(1, "one"), std::pair(2, "two")})
            vault.setPassword(QString::fromLatin1(text), testId(100 + n), owner, QStringLiteral("Acme"),
                              logins, &context, [](std::optional<Vault::Failure>) {});
        keyring.release();
        QVERIFY(settle(vault));
        const auto held = [&] { return *LoginVault::readEntries(keyring.items().first().data); };
        QCOMPARE(held(), (LoginVault::Passwords{{idText(1), "one"}, {idText(2), "two"}}));
        // What the second write took holds the first's text: no refusal stands.
        QVERIFY(vault.refused().isEmpty());
        vault.setPassword(QStringLiteral("three"), testId(103), owner, QStringLiteral("Acme"), logins,
                          &context, [](std::optional<Vault::Failure>) {});
        QVERIFY(settle(vault));
        QCOMPARE(held(),
                 (LoginVault::Passwords{{idText(1), "one"}, {idText(2), "two"}, {idText(3), "three"}}));
    }

    // What the keyring is asked while it waits (an unlock prompt open): the quit's whenSaved
    // waits for every clean-up still out (a label, a rewrite, an unreachable item's removal); an
    // item ends with its owner's newest name, whether renamed again while a relabel is out (one
    // relabel after it, not one per name) or while a save waits on its read.
    void cleanUpsWhileTheKeyringWaits_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("label"); // empty: the item is gone
        QTest::addColumn<int>("relabels");
        QTest::addRow("relabel") << "relabel"
                                 << "Tamrel Studio – Acme Ltd" << 1;
        QTest::addRow("rewrite") << "rewrite"
                                 << "Tamrel Studio – Acme Ltd" << 0;
        QTest::addRow("unreachable item removed") << "remove" << QString() << 0;
        QTest::addRow("renamed three times") << "renames"
                                             << "Tamrel Studio – Acme Ltd" << 2;
        QTest::addRow("renamed while a save reads") << "save"
                                                    << "Tamrel Studio – Acme Ltd" << 1;
    }
    void cleanUpsWhileTheKeyringWaits() {
        QFETCH(QString, step);
        QFETCH(QString, label);
        QFETCH(int, relabels);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::service)};
        QVERIFY(
            !vault.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QObject context;
        bool saved = false;
        keyring.hold();
        if (step == QLatin1String("relabel")) {
            vault.relabel(owner, QStringLiteral("Acme Ltd"));
        } else if (step == QLatin1String("rewrite")) {
            vault.rewrite(owner, QStringLiteral("Acme Ltd"), logins);
        } else if (step == QLatin1String("remove")) {
            vault.removeUnreachable([](const QUuid&) { return false; });
        } else if (step == QLatin1String("renames")) {
            for (const char* name : {"Acme L", "Acme Lt", "Acme Ltd"})
                vault.relabel(owner, QString::fromLatin1(name));
        } else {
            vault.dropPasswords(); // the lock closed: the save reads the item first
            vault.setPassword(QStringLiteral("two"), testId(101), owner, QStringLiteral("Acme"), logins,
                              &context, [](std::optional<Vault::Failure>) {});
            vault.relabel(owner, QStringLiteral("Acme Ltd"));
        }
        vault.whenSaved(&context, [&] { saved = true; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        QVERIFY(!saved);
        keyring.release();
        TRY_VERIFY(saved);
        QCOMPARE(keyring.items().isEmpty() ? QString() : keyring.items().first().label, label);
        QCOMPARE(keyring.relabels(), relabels);
        if (step == QLatin1String("save"))
            QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(1)),
                     QStringLiteral("two"));
    }

    // The refused list holds only what the keyring lacks: a later write of the owner's item that
    // carries a refused password withdraws it, and a later save of the login replaces it.
    void refusalsListOnlyWhatTheKeyringLacks_data() {
        QTest::addColumn<QStringList>("saves"); // "login number=password", in order
        QTest::addColumn<bool>("together");     // all made while one read is out
        QTest::addColumn<int>("refusedWrites"); // the first ones
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("refused") << QStringList{"2=a"} << false << 1 << QStringList{"Mail host"};
        QTest::newRow("a later write carries it") << QStringList{"2=a", "3=b"} << true << 1 << QStringList();
        QTest::newRow("saved again, refused again")
            << QStringList{"2=a", "2=a"} << false << 2 << QStringList{"Mail host"};
        QTest::newRow("saved again, taken") << QStringList{"2=a", "2=b"} << false << 1 << QStringList();
        QTest::newRow("overtaken by another text, taken")
            << QStringList{"2=a", "2=b"} << true << 1 << QStringList();
        QTest::newRow("another login's refusal stays")
            << QStringList{"2=a", "3=b"} << false << 1 << QStringList{"Mail host"};
    }
    void refusalsListOnlyWhatTheKeyringLacks() {
        QFETCH(QStringList, saves);
        QFETCH(bool, together);
        QFETCH(int, refusedWrites);
        QFETCH(QStringList, refused);
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost),
                                       login(3, CredentialKind::ftpHost)};
        keyring.refuseStores = refusedWrites;
        LoginVault vault = clients();
        QObject context;
        if (together)
            keyring.hold();
        for (const QString& save : saves) {
            const int n = save.section(QLatin1Char('='), 0, 0).toInt();
            vault.setPassword(save.section(QLatin1Char('='), 1), testId(100 + n), owner,
                              QStringLiteral("Acme"), logins, &context, [](std::optional<Vault::Failure>) {});
            if (!together) {
                bool saved = false;
                vault.whenSaved(&context, [&] { saved = true; });
                TRY_VERIFY(saved);
            }
        }
        bool saved = false;
        vault.whenSaved(&context, [&] { saved = true; });
        keyring.release();
        TRY_VERIFY(saved);
        QStringList listed;
        for (const LoginVault::Unsaved& save : vault.refused())
            listed << save.login;
        QCOMPARE(listed, refused);
        vault.clearRefused();
        QVERIFY(vault.refused().isEmpty());
    }

    // A save refused while a later save of the same login is still out: the later one decides, so
    // nothing stands refused that the quit would send again over it.
    void aRefusalOvertakenByALaterSaveIsNotKept() {
        struct SecondStoreWaits : RefusingKeyring {
            QSemaphore go;
            std::atomic<int> storesMade = 0;
            bool store(const QString& service, const QString& account, const QString& label,
                       const QByteArray& data) override {
                if (storesMade++ == 1)
                    go.tryAcquire(1, 10000);
                return RefusingKeyring::store(service, account, label, data);
            }
        } waiting;
        waiting.refuseStores = 1;
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &waiting);
        QObject context;
        bool firstAnswered = false;
        waiting.hold();
        vault.setPassword(QStringLiteral("a"), testId(102), owner, QStringLiteral("Acme"), logins, &context,
                          [&](std::optional<Vault::Failure>) { firstAnswered = true; });
        vault.setPassword(QStringLiteral("b"), testId(102), owner, QStringLiteral("Acme"), logins, &context,
                          [](std::optional<Vault::Failure>) {});
        waiting.release();
        TRY_VERIFY(firstAnswered);
        QVERIFY(vault.refused().isEmpty());
        QCOMPARE(vault.unsaved().size(), 1);
        waiting.go.release();
        QVERIFY(settle(vault));
        QCOMPARE(LoginVault::readEntries(waiting.items().first().data)->value(idText(2)),
                 QStringLiteral("b"));
        QVERIFY(vault.refused().isEmpty());
    }

    // A refused text stays only while it can still be stored: once its owner's item is removed
    // (the owner purged) it is let go.
    void aRefusedTextGoesWithItsOwnersItem() {
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.refuseStores = 1;
        LoginVault vault = clients();
        QObject context;
        vault.setPassword(QStringLiteral("refused"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context, [](std::optional<Vault::Failure>) {});
        QVERIFY(settle(vault));
        QCOMPARE(vault.refusedText(owner, testId(101)), std::optional(QStringLiteral("refused")));
        bool removed = false;
        vault.remove(owner, QStringLiteral("Acme"), &context, [&](bool ok) { removed = ok; });
        TRY_VERIFY(removed);
        QVERIFY(!vault.refusedText(owner, testId(101)));
        QVERIFY(vault.refused().isEmpty());
    }

    // A clean-up whose answer is dropped (the program quitting) is no longer waited for: nothing
    // is left counted by hand.
    void aCleanUpWhoseAnswerIsDroppedIsNotWaitedFor() {
        LoginVault vault = clients();
        QObject context;
        bool saved = false;
        keyring.hold();
        vault.relabel(owner, QStringLiteral("Acme"));
        vault.whenSaved(&context, [&] { saved = true; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        QVERIFY(!saved);
        OffThread::stopAnswering();
        keyring.release();
        const bool settled = QTest::qWaitFor([&] { return saved; }, busyMachineMs);
        OffThread::resumeAnswering();
        QVERIFY(settled);
        QCOMPARE(keyring.relabels(), 1);
    }

    // A save ends however its answer goes: taken, refused, dropped at a quit, or the vault
    // cleared meanwhile. Then it is neither out nor unsaved, nothing waits for it, and only a
    // refusal the vault still owns stands.
    void aSaveEndsHoweverItsAnswerGoes_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("refused");
        QTest::newRow("taken") << "taken" << 0;
        QTest::newRow("refused") << "refused" << 1;
        QTest::newRow("dropped at a quit") << "dropped" << 0;
        QTest::newRow("vault cleared, then refused") << "cleared" << 0;
    }
    void aSaveEndsHoweverItsAnswerGoes() {
        QFETCH(QString, end);
        QFETCH(int, refused);
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        LoginVault vault = clients();
        QVERIFY(vault.passwords(owner));
        keyring.refuseStores = end == QLatin1String("taken") ? 0 : 1;
        QObject context;
        bool answered = false;
        // Its answer comes only once the window's thread takes events again, after the step.
        vault.setPassword(QStringLiteral("typed"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context, [&](std::optional<Vault::Failure>) { answered = true; });
        QVERIFY(vault.isSaving(owner, testId(101)));
        QCOMPARE(vault.unsaved().size(), 1);
        if (end == QLatin1String("cleared"))
            vault.clearCache();
        if (end == QLatin1String("dropped"))
            OffThread::stopAnswering();
        const bool through = QTest::qWaitFor(
            [&] { return end == QLatin1String("dropped") ? OffThread::isIdle() : answered; }, busyMachineMs);
        OffThread::resumeAnswering();
        QVERIFY(through);
        QVERIFY(settle(vault));
        QVERIFY(!vault.isSaving(owner, testId(101)));
        QVERIFY(vault.unsaved().isEmpty());
        QCOMPARE(vault.refused().size(), refused);
        QCOMPARE(vault.ownersWithRefusals().size(), refused);
    }

    // Saves of two owners typed in turn are listed in the order typed, while out and once refused.
    void savesOfTwoOwnersKeepTheOrderTyped() {
        const QUuid other = testId(2);
        const QList<Credential> ownersLogins{login(1, CredentialKind::webHost),
                                             login(2, CredentialKind::mailHost)};
        const QList<Credential> othersLogins{login(3, CredentialKind::ftpHost)};
        LoginVault vault = clients();
        // Both read already: the writes reach the keyring in the order typed.
        QVERIFY(vault.passwords(owner));
        QVERIFY(vault.passwords(other));
        keyring.refuseStores = 3;
        QObject context;
        keyring.hold();
        const auto noAnswer = [](std::optional<Vault::Failure>) {};
        vault.setPassword(QStringLiteral("a"), testId(101), owner, QStringLiteral("Acme"), ownersLogins,
                          &context, noAnswer);
        vault.setPassword(QStringLiteral("b"), testId(103), other, QStringLiteral("Bolt"), othersLogins,
                          &context, noAnswer);
        vault.setPassword(QStringLiteral("c"), testId(102), owner, QStringLiteral("Acme"), ownersLogins,
                          &context, noAnswer);
        const auto listed = [](const QList<LoginVault::Unsaved>& saves) {
            QStringList texts;
            for (const LoginVault::Unsaved& save : saves)
                texts << save.ownerName + QLatin1Char('/') + save.login;
            return texts;
        };
        const QStringList typed{"Acme/Web host", "Bolt/FTP host", "Acme/Mail host"};
        QCOMPARE(listed(vault.unsaved()), typed);
        QVERIFY(vault.refused().isEmpty());
        keyring.release();
        QVERIFY(settle(vault));
        QVERIFY(vault.unsaved().isEmpty());
        QCOMPARE(listed(vault.refused()), typed);
    }

    // A keyring that answers a write as taken and keeps nothing (a locked KeePassXC database), or
    // keeps other bytes: the write is read back and compared, so it counts as refused, and the
    // cache keeps what the item held.
    void aWriteTheKeyringDoesNotHoldIsRefused_data() {
        QTest::addColumn<bool>("later");   // else the blocking call
        QTest::addColumn<bool>("altered"); // else dropped
        QTest::newRow("blocking, dropped") << false << false;
        QTest::newRow("later, dropped") << true << false;
        QTest::newRow("blocking, other bytes kept") << false << true;
        QTest::newRow("later, other bytes kept") << true << true;
    }
    void aWriteTheKeyringDoesNotHoldIsRefused() {
        QFETCH(bool, later);
        QFETCH(bool, altered);
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        const QByteArray old = LoginVault::entriesJson(logins, {{idText(2), QStringLiteral("old")}});
        keyring.put({QStringLiteral("test-vault.client"), account}, {QString(), old});
        if (altered)
            keyring.setAltersWrites(true);
        else
            keyring.setDropsWrites(true);
        LoginVault vault = clients();
        QObject context;
        std::optional<Vault::Failure> failure;
        if (later) {
            bool answered = false;
            vault.setPassword(QStringLiteral("new"), testId(102), owner, QStringLiteral("Acme"), logins,
                              &context, [&](std::optional<Vault::Failure> answer) {
                                  failure = answer;
                                  answered = true;
                              });
            TRY_VERIFY(answered);
        } else {
            failure =
                vault.setPassword(QStringLiteral("new"), testId(102), owner, QStringLiteral("Acme"), logins);
        }
        QVERIFY(failure);
        QCOMPARE(*vault.password(owner, testId(102)), QStringLiteral("old"));
        if (later) {
            QCOMPARE(vault.refused().size(), 1);
            QCOMPARE(vault.refused().first().login, QStringLiteral("Mail host"));
        }
        keyring.setDropsWrites(false);
        keyring.setAltersWrites(false);
        QVERIFY(
            !vault.setPassword(QStringLiteral("new"), testId(102), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(2)),
                 QStringLiteral("new"));
    }

    // A login removed while its typed password's save waits on the keyring: the item ends
    // without it, and the save is no longer among what the quit asks about.
    void aLoginRemovedWhileItsSaveWaitsLeavesNoPassword() {
        const Credential kept = login(1, CredentialKind::webHost);
        const Credential removed = login(2, CredentialKind::mailHost);
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson({kept}, {{idText(1), QStringLiteral("kept")}})});
        LoginVault vault = clients();
        QObject context;
        keyring.hold();
        vault.setPassword(QStringLiteral("typed"), removed.id, owner, QStringLiteral("Acme"), {kept, removed},
                          &context, [](std::optional<Vault::Failure>) {});
        QCOMPARE(vault.unsaved().size(), 1);
        vault.removeLogin(owner, removed.id, QStringLiteral("Acme"), {kept});
        QVERIFY(vault.unsaved().isEmpty());
        keyring.release();
        QVERIFY(settle(vault));
        const LoginVault::Passwords held = *LoginVault::readEntries(keyring.items().first().data);
        QCOMPARE(held, (LoginVault::Passwords{{idText(1), QStringLiteral("kept")}}));
        QVERIFY(vault.refused().isEmpty());
    }

    // An owner out of reach whose item the keyring kept (locked) is named until its item goes,
    // which it does at the next chance once the keyring lets it.
    void anItemTheKeyringKeptIsLeftBehindUntilRemoved() {
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        LoginVault vault = clients();
        QObject context;
        QVERIFY(!vault.setPassword(QStringLiteral("pw"), testId(101), owner, QStringLiteral("Acme"), logins));
        QVERIFY(vault.leftBehind().isEmpty());
        keyring.setLocked(true);
        bool reachable = false;
        const auto reach = [&](const QUuid&) { return reachable; };
        vault.removeUnreachable(reach);
        QVERIFY(settle(vault));
        QCOMPARE(vault.leftBehind().size(), 1);
        QCOMPARE(vault.leftBehind().first().owner, owner);
        QCOMPARE(vault.leftBehind().first().ownerName, QStringLiteral("Acme"));
        QCOMPARE(keyring.items().size(), 1);
        // Back within reach (a redo): nothing is left behind while it is.
        reachable = true;
        QVERIFY(vault.leftBehind().isEmpty());
        reachable = false;
        // Not asked again while the keyring stays as it was: no question over and over.
        const int removes = keyring.removes();
        vault.removeUnreachable(reach);
        QVERIFY(settle(vault));
        QCOMPARE(keyring.removes(), removes);
        keyring.unlockElsewhere();
        QVERIFY(settle(vault));
        QVERIFY(keyring.items().isEmpty());
        QVERIFY(vault.leftBehind().isEmpty());
    }

    // An owner out of reach keeps in its item what it held before this run (only this run's
    // passwords can be taken with it), and the item is named as left behind.
    void anEarlierRunsPasswordStaysWithItsUnreachableOwner() {
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("earlier")}})});
        LoginVault vault = clients();
        QVERIFY(
            !vault.setPassword(QStringLiteral("typed"), testId(102), owner, QStringLiteral("Acme"), logins));
        vault.removeUnreachable([](const QUuid&) { return false; }, [](const QUuid&) { return false; });
        QVERIFY(settle(vault));
        QCOMPARE(keyring.removes(), 0);
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(1)),
                 QStringLiteral("earlier"));
        QCOMPARE(vault.leftBehind().size(), 1);
        QCOMPARE(vault.leftBehind().first().ownerName, QStringLiteral("Acme"));
    }

    // An owner out of reach while a save of its waits: nothing is removed before that save ends,
    // so an owner back by then (an import) keeps its item with the password.
    void anOwnerBackBeforeItsSaveEndsKeepsItsItem() {
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        LoginVault vault = clients();
        QVERIFY(
            !vault.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QObject context;
        keyring.hold();
        vault.setPassword(QStringLiteral("two"), testId(101), owner, QStringLiteral("Acme"), logins, &context,
                          [](std::optional<Vault::Failure>) {});
        bool reachable = false;
        // No kept copies to look through: a removal would be sent at once.
        vault.removeUnreachable([&](const QUuid&) { return reachable; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        reachable = true;
        keyring.release();
        QVERIFY(settle(vault));
        QCOMPARE(keyring.removes(), 0);
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(1)),
                 QStringLiteral("two"));
    }

    // A refused text goes, wiped, once its owner is out of reach for good: nothing can send it
    // any more. While a redo can bring the owner back it stays.
    void aRefusedTextGoesWithItsOwnerOutOfReach_data() {
        QTest::addColumn<bool>("refusedFirst"); // else refused once the owner went
        QTest::addColumn<bool>("reachable");
        QTest::newRow("refused, then the owner gone") << true << false;
        QTest::newRow("the owner gone, then refused") << false << false;
        QTest::newRow("refused, the owner still within reach") << true << true;
    }
    void aRefusedTextGoesWithItsOwnerOutOfReach() {
        QFETCH(bool, refusedFirst);
        QFETCH(bool, reachable);
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.refuseStores = 1;
        LoginVault vault = clients();
        QObject context;
        if (!refusedFirst)
            keyring.hold();
        vault.setPassword(QStringLiteral("refused"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context, [](std::optional<Vault::Failure>) {});
        if (refusedFirst)
            QVERIFY(settle(vault));
        vault.removeUnreachable([&](const QUuid&) { return reachable; }, [](const QUuid&) { return false; });
        keyring.release();
        QVERIFY(settle(vault));
        QCOMPARE(vault.refusedText(owner, testId(101)).has_value(), reachable);
        QCOMPARE(vault.refused().size(), reachable ? 1 : 0);
    }

    // An item an earlier run left behind is removed only while it holds just what that run left
    // in it: one holding other logins belongs to another data folder (they share the keyring's
    // service) and stays, unnamed. Its mark says which logins it held, never their passwords, so
    // the note gives no password to test guesses against.
    void anAdoptedItemGoesOnlyWhileItHoldsWhatWasLeft_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("leftToRemove"); // noted again
        QTest::newRow("as left") << QStringLiteral("same") << true << false;
        // The removal takes every copy: one holding other logins keeps them all.
        QTest::newRow("as left, beside a copy of other logins") << QStringLiteral("beside") << false << false;
        QTest::newRow("holding other logins") << QStringLiteral("other") << false << false;
        QTest::newRow("gone") << QStringLiteral("gone") << false << false;
        QTest::newRow("as left, keyring locked") << QStringLiteral("locked") << false << true;
    }
    void anAdoptedItemGoesOnlyWhileItHoldsWhatWasLeft() {
        QFETCH(QString, found);
        QFETCH(bool, removed);
        QFETCH(bool, leftToRemove);
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        const QByteArray left = LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("left-pass")}});
        const QByteArray mark = LoginVault::mark(left);
        QVERIFY(!mark.contains("left-pass"));
        QVERIFY(LoginVault::holds(mark, left));
        QVERIFY(
            LoginVault::holds(mark, LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("guess")}})));
        QVERIFY(LoginVault::mark(left) != mark);
        if (found != QLatin1String("gone"))
            keyring.put({QStringLiteral("test-vault.client"), account},
                        {QString(),
                         found == QLatin1String("other")
                             ? LoginVault::entriesJson({login(2, CredentialKind::webHost)},
                                                       {{idText(2), QStringLiteral("x")}})
                             : left,
                         found == QLatin1String("beside")
                             ? QList<QByteArray>{LoginVault::entriesJson({login(2, CredentialKind::webHost)},
                                                                         {{idText(2), QStringLiteral("x")}})}
                             : QList<QByteArray>{}});
        keyring.setLocked(found == QLatin1String("locked"));
        LoginVault vault = clients();
        vault.removeUnreachable([](const QUuid&) { return false; }, [](const QUuid&) { return false; });
        vault.adoptLeftBehind(owner, mark);
        QVERIFY(settle(vault));
        QCOMPARE(keyring.items().isEmpty(), removed || found == QLatin1String("gone"));
        QCOMPARE(vault.leftBehind().size(), leftToRemove ? 1 : 0);
        QCOMPARE(vault.leftToRemove().size(), leftToRemove ? 1 : 0);
        if (leftToRemove)
            QCOMPARE(vault.leftToRemove().first().mark, mark);
    }

    // Leaving a tab whose logins didn't change asks nothing of a locked keyring (no prompt);
    // a change is written, and a name the locked keyring refused goes with the next write.
    void aRewriteAsksTheKeyringOnlyForAChange() {
        QList<Credential> logins{login(1, CredentialKind::webHost, QStringLiteral("Krystal"))};
        LoginVault vault = clients();
        QObject context;
        QVERIFY(!vault.setPassword(QStringLiteral("pw"), testId(101), owner, QStringLiteral("Acme"), logins));
        vault.dropPasswords();
        keyring.setLocked(true);
        const int calls = keyring.finds() + keyring.stores();
        vault.rewrite(owner, QStringLiteral("Acme"), logins);
        vault.relabel(owner, QStringLiteral("Acme Ltd"));
        QVERIFY(settle(vault));
        QCOMPARE(keyring.finds() + keyring.stores(), calls);
        QCOMPARE(keyring.items().first().label, QStringLiteral("Tamrel Studio – Acme"));
        keyring.setLocked(false);
        vault.rewrite(owner, QStringLiteral("Acme Ltd"), logins);
        QVERIFY(settle(vault));
        QCOMPARE(keyring.items().first().label, QStringLiteral("Tamrel Studio – Acme Ltd"));
        const int written = keyring.stores();
        logins.first().notes = QStringLiteral("PIN hint");
        vault.rewrite(owner, QStringLiteral("Acme Ltd"), logins);
        QVERIFY(settle(vault));
        QCOMPARE(keyring.stores(), written + 1);
        QVERIFY(keyring.items().first().data.contains("PIN hint"));
        QCOMPARE(LoginVault::readEntries(keyring.items().first().data)->value(idText(1)),
                 QStringLiteral("pw"));
    }

    // The quit's last second: no call after it reaches the keyring, and one already waiting on a
    // prompt ends refused with the prompt left open (withdrawing it brings GNOME Keyring's daemon
    // down), as the Secret Service's adapter does.
    void stoppedPromptingStartsNoCall() {
        LoginVault vault = clients();
        QObject context;
        keyring.put({vault.service(), LoginVault::idText(owner)},
                    {QStringLiteral("Tamrel Studio – Acme"), "[]"});
        HeldKeyring held(keyring);
        std::optional<std::optional<LoginVault::Passwords>> read;
        vault.passwords(owner, &context, [&](std::optional<LoginVault::Passwords> answer) { read = answer; });
        TRY_COMPARE(keyring.heldCalls(), 1);
        keyring.stopPrompting();
        QVERIFY(keyring.promptingStopped());
        // Ended, though the keyring is still held: refused.
        TRY_VERIFY(read);
        QCOMPARE(*read, std::nullopt);
        QCOMPARE(keyring.heldCalls(), 0);
        // Refused at once, though the keyring is held: it never got the call.
        QCOMPARE(vault.passwords(QUuid::createUuid()), std::nullopt);
    }

    // Why the keyring refused is kept with what it refused: a read's cause for the owner's item, a
    // save's for its login (its read's, or an unlock its write turned down); a cause the keyring
    // didn't give is not guessed from another collection's decline.
    void aRefusalKeepsItsCause_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("atRead"); // else the owner read first, its write refused
        QTest::addColumn<int>("cause");   // -1: none said
        using R = LoginVault::Refusal;
        QTest::addRow("locked, read") << "locked" << true << int(R::locked);
        QTest::addRow("locked, write") << "locked" << false << int(R::locked);
        QTest::addRow("access denied") << "denied" << true << int(R::denied);
        QTest::addRow("access denied, a spare keyring declined")
            << "spare declined, denied" << true << int(R::denied);
        QTest::addRow("nothing open") << "nothing open" << true << int(R::nothingOpen);
        QTest::addRow("read refused, nothing said") << "reads" << true << int(R::failed);
        QTest::addRow("write refused, nothing said") << "writes" << false << -1;
        QTest::addRow("write refused, a spare keyring declined") << "spare declined, writes" << false << -1;
    }
    void aRefusalKeepsItsCause() {
        QFETCH(QString, how);
        QFETCH(bool, atRead);
        QFETCH(int, cause);
        const std::optional<LoginVault::Refusal> said =
            cause < 0 ? std::nullopt : std::optional(LoginVault::Refusal(cause));
        LoginVault vault = clients();
        const FakeKeyring::Key item{vault.service(), account};
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        keyring.put(item,
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("kept")}})});
        if (how.startsWith(QLatin1String("spare declined"))) {
            // A spare keyring's unlock turned down before.
            const QString spare = LoginVault::idText(testId(9));
            keyring.put({vault.service(), spare}, {});
            keyring.setLocked(true);
            QCOMPARE(keyring.find(vault.service(), spare).outcome, Keyring::Outcome::refused);
            QVERIFY(keyring.isUnlockDeclined());
            keyring.setLocked(false);
        }
        if (!atRead)
            QVERIFY(vault.passwords(owner));
        if (how == QLatin1String("locked"))
            keyring.setLocked(true);
        else if (how.endsWith(QLatin1String("denied")))
            keyring.setItemDenied(item, true);
        else if (how == QLatin1String("nothing open"))
            keyring.setRefuseReads(true, LoginVault::Refusal::nothingOpen);
        else if (how == QLatin1String("reads"))
            keyring.refuseFinds = 1; // refused, no cause given
        else
            keyring.setRefuseWrites(true);
        QObject context;
        std::optional<Vault::Failure> failure;
        bool answered = false;
        vault.setPassword(QStringLiteral("typed"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context, [&](std::optional<Vault::Failure> refused) {
                              failure = refused;
                              answered = true;
                          });
        TRY_VERIFY(answered);
        QVERIFY(failure);
        QCOMPARE(vault.isDenied(owner), atRead);
        if (atRead)
            QCOMPARE(vault.whyDenied(owner), said);
        QCOMPARE(vault.refusedCause(owner, testId(101)), said);
        QCOMPARE(vault.refused().value(0).cause, said);
    }

    // A save a locked keyring refused is sent again once the keyring is heard unlocked elsewhere,
    // with no prompt of the program's: its row's refusal goes once the keyring holds it. Unlocked
    // another collection, it is refused again without asking, and stays refused. GNOME Keyring
    // tells an unlock as its items changed first, then the collection: the look the change starts
    // is still out when the unlock is heard.
    void aSaveRefusedWhileLockedLandsOnceUnlockedElsewhere_data() {
        QTest::addColumn<bool>("atRead"); // else the owner was read before the keyring locked
        QTest::addColumn<bool>("itsCollection");
        QTest::addColumn<bool>("itemsFirst");
        QTest::addRow("refused at its write") << false << true << false;
        QTest::addRow("refused at its read") << true << true << false;
        QTest::addRow("another collection unlocked") << false << false << false;
        QTest::addRow("refused at its write, its items told changed first") << false << true << true;
        QTest::addRow("refused at its read, its items told changed first") << true << true << true;
        QTest::addRow("another collection unlocked, its items told changed first") << false << false << true;
    }
    void aSaveRefusedWhileLockedLandsOnceUnlockedElsewhere() {
        QFETCH(bool, atRead);
        QFETCH(bool, itsCollection);
        QFETCH(bool, itemsFirst);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        keyring.put({vault.service(), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(2), QStringLiteral("kept")}})});
        if (!atRead)
            QVERIFY(vault.passwords(owner));
        keyring.setLocked(true);
        QObject context;
        vault.setPassword(QStringLiteral("typed"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context, [](std::optional<Vault::Failure>) {});
        QVERIFY(settle(vault));
        QCOMPARE(vault.refusedText(owner, testId(101)), std::optional(QStringLiteral("typed")));
        QList<QUuid> told;
        vault.whenChanged(&context, [&](const QUuid& changed) { told << changed; });
        const int finds = keyring.finds();
        if (itsCollection)
            keyring.setLocked(false);
        if (itemsFirst)
            keyring.announceChanged();
        keyring.announceUnlocked();
        TRY_VERIFY(!told.isEmpty());
        QVERIFY(settle(vault));
        TRY_COMPARE(vault.refused().isEmpty(), itsCollection);
        QCOMPARE(keyring.finds(), finds); // nothing asked with a prompt
        const LoginVault::Passwords held =
            *LoginVault::readEntries(keyring.items().value({vault.service(), account}).data);
        QCOMPARE(held.value(idText(1)), itsCollection ? QStringLiteral("typed") : QString());
        QCOMPARE(held.value(idText(2)), QStringLiteral("kept"));
        QVERIFY(told.contains(owner));
    }

    // Heard unlocked elsewhere, the keyring gets again only what it refused while locked: a write
    // it refused for no cause said, or a clearing whose question was turned down, would ask the
    // user again unasked (a second "Delete entry?"). Those wait for the user.
    void anUnlockSendsAgainOnlyWhatALockRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sentAgain");
        QTest::addRow("refused while locked") << "locked" << true;
        QTest::addRow("write refused, nothing said") << "writes" << false;
        QTest::addRow("clearing turned down") << "clearing" << false;
    }
    void anUnlockSendsAgainOnlyWhatALockRefused() {
        QFETCH(QString, how);
        QFETCH(bool, sentAgain);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        QVERIFY(
            !vault.setPassword(QStringLiteral("kept"), testId(101), owner, QStringLiteral("Acme"), logins));
        if (how == QLatin1String("locked"))
            keyring.setLocked(true);
        else if (how == QLatin1String("writes"))
            keyring.setRefuseWrites(true);
        else
            keyring.setDeclinesRemovals(true);
        QObject context;
        vault.setPassword(how == QLatin1String("clearing") ? QString() : QStringLiteral("typed"), testId(101),
                          owner, QStringLiteral("Acme"), logins, &context,
                          [](std::optional<Vault::Failure>) {});
        QVERIFY(settle(vault));
        QCOMPARE(vault.refused().size(), 1);
        const int calls = keyring.stores() + keyring.removes();
        keyring.unlockElsewhere();
        QVERIFY(settle(vault));
        QCOMPARE(keyring.stores() + keyring.removes(), calls + (sentAgain ? 1 : 0));
        QCOMPARE(vault.refused().size(), sentAgain ? 0 : 1);
        QCOMPARE(*LoginVault::readEntries(keyring.items().value({vault.service(), account}).data),
                 (LoginVault::Passwords{
                     {idText(1), sentAgain ? QStringLiteral("typed") : QStringLiteral("kept")}}));
    }

    // A clearing the keyring turns down (its question before a delete closed) leaves the password
    // where it was: the vault still has it, and the clearing stands refused, said as one.
    void aClearingTurnedDownKeepsThePassword() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        QVERIFY(
            !vault.setPassword(QStringLiteral("kept"), testId(101), owner, QStringLiteral("Acme"), logins));
        keyring.setDeclinesRemovals(true);
        QObject context;
        HeldKeyring held(keyring);
        vault.setPassword(QString(), testId(101), owner, QStringLiteral("Acme"), logins, &context,
                          [](std::optional<Vault::Failure>) {});
        TRY_COMPARE(keyring.heldCalls(), 1);
        QCOMPARE(vault.unsaved().size(), 1);
        QVERIFY(vault.unsaved().first().removal);
        keyring.release();
        QVERIFY(settle(vault));
        QCOMPARE(keyring.items().size(), 1);
        QCOMPARE(*vault.password(owner, testId(101)), QStringLiteral("kept"));
        QCOMPARE(vault.refused().size(), 1);
        QVERIFY(vault.refused().first().removal);
        QCOMPARE(vault.refusedText(owner, testId(101)), std::optional(QString()));
    }

    // An owner purged whose item the keyring keeps (its delete turned down) is left behind: named
    // for the quit while its removal is out and after, noted with the mark of what it held, not
    // asked again until the keyring is heard unlocked, and gone then.
    void aPurgeTurnedDownIsLeftBehind() {
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        QVERIFY(!vault.setPassword(QStringLiteral("pw"), testId(101), owner, QStringLiteral("Acme"), logins));
        const QByteArray data = keyring.items().first().data;
        vault.removeUnreachable([](const QUuid&) { return false; });
        QVERIFY(settle(vault));
        QVERIFY(keyring.items().isEmpty()); // this run's alone: it went
        keyring.put({vault.service(), account}, {QString(), data});
        QVERIFY(vault.passwords(owner));
        keyring.setDeclinesRemovals(true);
        QObject context;
        std::optional<bool> removed;
        {
            HeldKeyring held(keyring);
            vault.remove(owner, QStringLiteral("Acme"), &context, [&](bool ok) { removed = ok; });
            TRY_COMPARE(keyring.heldCalls(), 1);
            QCOMPARE(vault.leftBehind().value(0).ownerName, QStringLiteral("Acme"));
        }
        TRY_VERIFY(removed);
        QVERIFY(!*removed);
        QVERIFY(settle(vault));
        QCOMPARE(vault.leftBehind().size(), 1);
        QCOMPARE(vault.leftBehind().first().ownerName, QStringLiteral("Acme"));
        QCOMPARE(vault.leftToRemove().size(), 1);
        QVERIFY(LoginVault::holds(vault.leftToRemove().first().mark, data));
        const int removes = keyring.removes();
        vault.removeUnreachable([](const QUuid&) { return false; });
        QVERIFY(settle(vault));
        QCOMPARE(keyring.removes(), removes);
        keyring.setDeclinesRemovals(false);
        keyring.unlockElsewhere();
        QVERIFY(settle(vault));
        TRY_VERIFY(keyring.items().isEmpty());
        QVERIFY(vault.leftBehind().isEmpty());
        QVERIFY(vault.leftToRemove().isEmpty());
    }

    // KeePassXC asks before a removal ("Delete entry?"); the user stops waiting, its question left
    // open. An unlock or an access allowed elsewhere sends nothing again, so no second question
    // stacks on the first: the purged item stays named and noted meanwhile, the clearing is still
    // out (not refused). Answered later, the keyring tells of the change, and the vault reads back
    // what it holds: deleted, nothing is left to name or refuse; cancelled, the item stays, and so
    // does the clearing's refusal.
    void aRemovalTheKeyringStillAsksAboutIsSentOnce_data() {
        QTest::addColumn<bool>("purge");         // else a clearing
        QTest::addColumn<bool>("itsCollection"); // else another item's access allowed
        QTest::addColumn<bool>("deleted");       // the question's late answer
        for (const bool purge : {true, false})
            for (const bool its : {true, false})
                QTest::addRow("%s, %s unlocked, then deleted", purge ? "purge" : "clearing",
                              its ? "its collection" : "another item")
                    << purge << its << true;
        QTest::addRow("purge, then cancelled") << true << true << false;
        QTest::addRow("clearing, then cancelled") << false << true << false;
    }
    void aRemovalTheKeyringStillAsksAboutIsSentOnce() {
        QFETCH(bool, purge);
        QFETCH(bool, itsCollection);
        QFETCH(bool, deleted);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        const FakeKeyring::Key item{vault.service(), account};
        QVERIFY(
            !vault.setPassword(QStringLiteral("kept"), testId(101), owner, QStringLiteral("Acme"), logins));
        AskingKeyring asking(keyring);
        QObject context;
        std::optional<bool> answered;
        if (purge)
            vault.remove(owner, QStringLiteral("Acme"), &context, [&](bool ok) { answered = ok; });
        else
            vault.setPassword(QString(), testId(101), owner, QStringLiteral("Acme"), logins, &context,
                              [&](std::optional<Vault::Failure> failure) { answered = !failure; });
        // As the program has it: the purged owner can't be reached any more.
        vault.removeUnreachable([purge](const QUuid&) { return !purge; });
        TRY_COMPARE(keyring.openRemovalQuestions(), 1);
        keyring.endWait();
        TRY_VERIFY(answered);
        QVERIFY(!*answered);
        QVERIFY(settle(vault));
        QVERIFY(vault.isAsking(owner));
        QCOMPARE(vault.leftBehind().size(), purge ? 1 : 0);
        QCOMPARE(vault.unsaved().size(), purge ? 0 : 1);
        QCOMPARE(vault.refused().size(), 0);

        if (itsCollection) {
            keyring.unlockElsewhere();
        } else {
            keyring.announceUnlocked();
            keyring.announceChanged();
        }
        QVERIFY(settle(vault));
        QVERIFY(Answered::settle());
        QCOMPARE(keyring.removalQuestions(), 1);
        QCOMPARE(keyring.openRemovalQuestions(), 1);

        keyring.answerRemoval(deleted);
        QVERIFY(settle(vault));
        QVERIFY(Answered::settle());
        QCOMPARE(keyring.items().contains(item), !deleted);
        QVERIFY(!vault.isAsking(owner));
        QCOMPARE(vault.leftBehind().size(), purge && !deleted ? 1 : 0);
        QCOMPARE(vault.leftToRemove().size(), purge && !deleted ? 1 : 0);
        QCOMPARE(vault.unsaved().size(), 0);
        QCOMPARE(vault.refused().size(), purge || deleted ? 0 : 1);
        if (!purge)
            QCOMPARE(*vault.password(owner, testId(101)), deleted ? QString() : QStringLiteral("kept"));
        QCOMPARE(keyring.removalQuestions(), 1);
    }

    // A call held on a prompt ends refused when the user stops waiting or the quit stops the
    // prompting, as the Secret Service's adapter ends it: a read and a write alike.
    void aHeldCallEndsRefused_data() {
        QTest::addColumn<bool>("quit"); // else the user stops waiting
        QTest::addColumn<bool>("write");
        QTest::addRow("stop waiting, a read") << false << false;
        QTest::addRow("stop waiting, a write") << false << true;
        QTest::addRow("the quit, a read") << true << false;
        QTest::addRow("the quit, a write") << true << true;
    }
    void aHeldCallEndsRefused() {
        QFETCH(bool, quit);
        QFETCH(bool, write);
        LoginVault vault = clients();
        const QList<Credential> logins{login(1, CredentialKind::webHost)};
        if (write)
            QVERIFY(vault.passwords(owner));
        QObject context;
        std::optional<bool> refused;
        HeldKeyring held(keyring);
        vault.setPassword(QStringLiteral("typed"), testId(101), owner, QStringLiteral("Acme"), logins,
                          &context,
                          [&](std::optional<Vault::Failure> failure) { refused = failure.has_value(); });
        TRY_COMPARE(keyring.heldCalls(), 1);
        if (quit)
            keyring.stopPrompting();
        else
            keyring.endWait();
        TRY_VERIFY(refused);
        QVERIFY(*refused);
        QCOMPARE(keyring.heldCalls(), 0);
        QVERIFY(keyring.items().isEmpty());
    }

    // A rewrite asked while the owner's read is out waits for it and writes the new details
    // beside the passwords read, none lost.
    void aRewriteAskedWhileAReadIsOutKeepsThePasswords() {
        QList<Credential> logins{login(1, CredentialKind::webHost), login(2, CredentialKind::mailHost)};
        keyring.put({QStringLiteral("test-vault.client"), account},
                    {QString(), LoginVault::entriesJson(logins, {{idText(1), QStringLiteral("one")},
                                                                 {idText(2), QStringLiteral("two")}})});
        LoginVault vault = clients();
        QObject context;
        keyring.hold();
        vault.survey(owner, &context, [](bool) {});
        TRY_COMPARE(keyring.heldCalls(), 1);
        logins[1].notes = QStringLiteral("PIN hint");
        vault.rewrite(owner, QStringLiteral("Acme"), logins);
        keyring.release();
        QVERIFY(settle(vault));
        const QByteArray data = keyring.items().first().data;
        QVERIFY(data.contains("PIN hint"));
        QCOMPARE(*LoginVault::readEntries(data), (LoginVault::Passwords{{idText(1), QStringLiteral("one")},
                                                                        {idText(2), QStringLiteral("two")}}));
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
        QCOMPARE(keyring.items().size(), 2);
        clientVault.clearCache();
        QCOMPARE(*clientVault.password(owner, testId(101)), QStringLiteral("client pw"));
    }
};

TAMREL_TEST(LoginVaultTest)

} // namespace LoginVaultTestFile
#include "LoginVaultTest.moc"
