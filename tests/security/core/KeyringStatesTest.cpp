#include "FakeSecretService.h"
#include "PrivateKeyring.h"
#include "ScriptedLockDialogs.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/OffThread.h"
#include "security/core/SecretKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace KeyringStatesTestFile {

const QString otherService = QStringLiteral("other-program");
const QUuid owner = testId(1);

bool secretServiceRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.secrets"));
}

// secret-tool, as another program uses the keyring; its output. A run that fails fails the test.
QByteArray secretTool(const QStringList& arguments, const QByteArray& input = {},
                      std::source_location where = std::source_location::current()) {
    ToolOptions options;
    options.input = input;
    return toolOutput(QStringLiteral("secret-tool"), arguments, options, where);
}

QByteArray otherSecret() {
    return secretTool({QStringLiteral("lookup"), QStringLiteral("service"), otherService,
                       QStringLiteral("account"), QStringLiteral("o")});
}

// How many items the keyring holds for a service and account, in every collection.
int itemsOf(const QString& service, const QString& account) {
    const QString out = QString::fromUtf8(
        secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--unlock"),
                    QStringLiteral("service"), service, QStringLiteral("account"), account}));
    return int(out.count(QLatin1String("\nlabel = ")) + (out.startsWith(QLatin1String("label = ")) ? 1 : 0));
}

Credential login(int n) {
    Credential credential;
    credential.id = testId(100 + n);
    credential.kind = CredentialKind::service;
    credential.name = QStringLiteral("Login %1").arg(n);
    return credential;
}

QString idText(int n) {
    return LoginVault::idText(testId(100 + n));
}

QString keyringFolder() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings");
}

// A keyring with no password, as GNOME Keyring keeps one: a text file.
void writeTextKeyring(const QString& name) {
    QFile file(keyringFolder() + QLatin1Char('/') + name + QStringLiteral(".keyring"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[keyring]\ndisplay-name=" + name.toUtf8() +
               "\nctime=1700000000\nmtime=0\nlock-on-idle=false\nlock-after=false\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void setDefaultKeyring(const QString& name) {
    QFile file(keyringFolder() + QStringLiteral("/default"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
}

// Locks a collection by its name ("login", "work").
QString lockCollection(const QString& name) {
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage locked =
        secrets.call(QStringLiteral("Lock"),
                     QVariant::fromValue(QList<QDBusObjectPath>{
                         QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/") + name)}));
    return locked.type() == QDBusMessage::ReplyMessage ? QString() : locked.errorMessage();
}

// The wait on a prompt given up after `milliseconds` while the guard lives, when `shortened`.
auto promptWaitLimitFor(bool shortened, int milliseconds) {
    const int limit = SecretKeyring::promptWaitLimit();
    if (shortened)
        SecretKeyring::setPromptWaitLimit(milliseconds);
    return qScopeGuard([limit] { SecretKeyring::setPromptWaitLimit(limit); });
}

// Runs on a private bus with a throw-away home (see the script beside this file); each case
// builds its keyring from files and restarts the daemon as a login or a crash does.
class KeyringStatesTest : public QObject {
    Q_OBJECT
    QProcess daemon;
    SecretKeyring keyring;
    const QList<Credential> logins{login(1), login(2), login(3)};

    // The owner's item read on the keyring's lane, as the screens read it, while this thread
    // answers the prompter; none when no answer came.
    std::optional<Keyring::Found> findOnTheLane(const QUuid& of = owner) {
        QObject context;
        std::optional<Keyring::Found> found;
        keyring.findLater(&context, service(), LoginVault::idText(of),
                          [&](const Keyring::Found& answer) { found = answer; });
        if (!QTest::qWaitFor([&] { return found.has_value(); }, 20000))
            return std::nullopt;
        return found;
    }

    // The daemon started on the keyring files there are; with a password, the login keyring is
    // unlocked (made, when there is none) with it, as a desktop login does.
    bool startDaemon(const QByteArray& password = {}) {
        QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
        if (!password.isEmpty())
            arguments << QStringLiteral("--unlock");
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start(QStringLiteral("gnome-keyring-daemon"), arguments);
        if (!daemon.waitForStarted())
            return false;
        daemon.write(password);
        daemon.closeWriteChannel();
        return QTest::qWaitFor(secretServiceRuns, busyMachineMs);
    }
    void stopDaemon() {
        if (daemon.state() == QProcess::NotRunning)
            return;
        daemon.kill();
        daemon.waitForFinished();
        QVERIFY(QTest::qWaitFor([] { return !secretServiceRuns(); }, busyMachineMs));
    }
    void restartDaemon(const QByteArray& password = {}) {
        stopDaemon();
        QVERIFY(startDaemon(password));
    }
    // The owner's item, with the password "one", in "login" (password "bars"), then a keyring
    // "work" with no password the default; the daemon started again with `password`.
    bool inLoginWithWorkTheDefault(const QByteArray& password) {
        if (!startDaemon("bars") ||
            vault().setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins))
            return false;
        stopDaemon();
        writeTextKeyring(QStringLiteral("work"));
        setDefaultKeyring(QStringLiteral("work"));
        return !QTest::currentTestFailed() && startDaemon(password);
    }
    LoginVault vault() const {
        return LoginVault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                          QStringLiteral("Unnamed client"), const_cast<SecretKeyring*>(&keyring));
    }
    QString service() const { return vault().service(); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("TAMREL_FAKE_SECRET_SERVICE"), "run through the script");
    }
    void init() {
        QDir(keyringFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(keyringFolder()));
        QFile::setPermissions(keyringFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        keyring.askAgain();
    }
    void cleanup() {
        stopDaemon();
        keyring.askAgain();
    }

    // A password-protected keyring loaded locked from its file, as at a login that doesn't
    // unlock it, its unlock turned down: nothing reads as absent and nothing is written over it.
    void aKeyringLoadedLockedIsRefusedNeverEmpty() {
        QVERIFY(startDaemon("bars"));
        LoginVault before = vault();
        QVERIFY(
            !before.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QVERIFY(
            !before.setPassword(QStringLiteral("two"), testId(102), owner, QStringLiteral("Acme"), logins));
        restartDaemon();

        // The prompter answers on this thread: the keyring's calls go to its lane, as the screens'.
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        QObject context;
        const std::optional<Keyring::Found> found = findOnTheLane();
        QVERIFY(found);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QVERIFY(!found->missing);
        QCOMPARE(prompter.prompts(), 1);

        // Typing a password now saves nothing rather than an item of that one password.
        LoginVault after = vault();
        keyring.askAgain();
        std::optional<std::optional<Vault::Failure>> saved;
        after.setPassword(QStringLiteral("three"), testId(103), owner, QStringLiteral("Acme"), logins,
                          &context, [&](std::optional<Vault::Failure> failure) { saved = failure; });
        QTRY_VERIFY_WITH_TIMEOUT(saved.has_value(), 20000);
        QCOMPARE(*saved, std::optional(Vault::Failure::noKey));
        QVERIFY(after.isDenied(owner));
        QCOMPARE(prompter.prompts(), 2);

        // Unlocked at last: both passwords are there, and the next save keeps them.
        QCOMPARE(PrivateKeyring::unlockDefaultCollection("bars"), QString());
        keyring.askAgain();
        after.forget(owner);
        QVERIFY(
            !after.setPassword(QStringLiteral("three"), testId(103), owner, QStringLiteral("Acme"), logins));
        LoginVault reread = vault();
        QCOMPARE(reread.passwords(owner).value_or(LoginVault::Passwords()),
                 (LoginVault::Passwords{{idText(1), QStringLiteral("one")},
                                        {idText(2), QStringLiteral("two")},
                                        {idText(3), QStringLiteral("three")}}));
        QCOMPARE(itemsOf(service(), LoginVault::idText(owner)), 1);
    }

    // The keyring holding the item loaded locked and its unlock turned down, another keyring (the
    // default) locked too: unlocking the holder outside the program, its password given to the
    // keyring or typed into the keyring's own prompt by another program, has its owner read
    // again, with no prompt, though the other stays locked.
    void aKeyringUnlockedElsewhereIsReadWithoutAPrompt_data() {
        QTest::addColumn<bool>("throughItsPrompt");
        QTest::addRow("its password given") << false;
        // GNOME Keyring tells that first unlock by CollectionChanged alone.
        QTest::addRow("its password typed into its prompt") << true;
    }
    void aKeyringUnlockedElsewhereIsReadWithoutAPrompt() {
        QFETCH(bool, throughItsPrompt);
        QVERIFY(inLoginWithWorkTheDefault({}));
        QCOMPARE(lockCollection(QStringLiteral("work")), QString());

        std::optional<PrivateKeyring::DismissingPrompter> prompter;
        prompter.emplace();
        QVERIFY(prompter->isServing());
        LoginVault reading = vault();
        QObject context;
        std::optional<std::optional<LoginVault::Passwords>> read;
        reading.passwords(owner, &context,
                          [&](std::optional<LoginVault::Passwords> answer) { read = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 20000);
        QVERIFY(!read->has_value());
        QVERIFY(reading.isDenied(owner));
        QCOMPARE(prompter->prompts(), 1);
        QList<QUuid> heard;
        reading.whenReadAgain(&context, [&](const QUuid& readAgain) { heard << readAgain; });

        const QDBusObjectPath login(QStringLiteral("/org/freedesktop/secrets/collection/login"));
        if (throughItsPrompt) {
            prompter.reset();
            PrivateKeyring::TypingPrompter typing("bars");
            QVERIFY(typing.isServing());
            QCOMPARE(PrivateKeyring::unlockThroughPrompt(login), QString());
            QTRY_COMPARE_WITH_TIMEOUT(heard, QList<QUuid>{owner}, 20000);
            // The one prompt was the other program's.
            QCOMPARE(typing.prompts(), 1);
        } else {
            QCOMPARE(PrivateKeyring::unlockCollection(login, "bars"), QString());
            QTRY_COMPARE_WITH_TIMEOUT(heard, QList<QUuid>{owner}, 20000);
            QCOMPARE(prompter->prompts(), 1);
        }
        QVERIFY(!reading.isDenied(owner));
        QCOMPARE(reading.passwords(owner),
                 std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("one")}}));
    }

    // Loaded locked from its file, GNOME Keyring lists the keyring's items and its search looks
    // through them: an owner with no item there is not found, with no prompt for it.
    void aLockedKeyringShowingItsItemsAnswersNotFound() {
        QVERIFY(startDaemon("bars"));
        secretTool({QStringLiteral("store"), QStringLiteral("--label=other"), QStringLiteral("service"),
                    otherService, QStringLiteral("account"), QStringLiteral("o")},
                   "other-secret");
        restartDaemon();
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        const std::optional<Keyring::Found> found = findOnTheLane();
        QVERIFY(found);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::notFound));
        QCOMPARE(prompter.prompts(), 0);
    }

    // A keyring with no password is a text file: the program's items must leave it readable, its
    // own and every other program's, when the daemon starts again.
    void aKeyringWithoutPasswordReadsBackAfterARestart() {
        writeTextKeyring(QStringLiteral("login"));
        setDefaultKeyring(QStringLiteral("login"));
        QVERIFY(startDaemon());
        secretTool({QStringLiteral("store"), QStringLiteral("--label=other"), QStringLiteral("service"),
                    otherService, QStringLiteral("account"), QStringLiteral("o")},
                   "other-secret");
        QCOMPARE(otherSecret(), QByteArray("other-secret"));
        QList<Credential> noted = logins;
        noted[0].notes = QStringLiteral("first line\nsecond line, C:\\new \"quoted\"");
        LoginVault before = vault();
        QVERIFY(!before.setPassword(QStringLiteral("one\ntwo"), testId(101), owner, QStringLiteral("Acme"),
                                    noted));
        QVERIFY(!before.setPassword(QStringLiteral("pässwörd \\n\\\\"), testId(102), owner,
                                    QStringLiteral("Acme"), noted));
        QVERIFY(keyring.storeChecked(QStringLiteral("tamrel-admin"), QStringLiteral("admin"),
                                     QStringLiteral("Admin"), "{\"salt\":\"c2\\/FsdA==\",\"rounds\":1}"));

        restartDaemon();
        QCOMPARE(otherSecret(), QByteArray("other-secret"));
        LoginVault after = vault();
        QCOMPARE(after.passwords(owner).value_or(LoginVault::Passwords()),
                 (LoginVault::Passwords{{idText(1), QStringLiteral("one\ntwo")},
                                        {idText(2), QStringLiteral("pässwörd \\n\\\\")}}));
        QCOMPARE(keyring.find(QStringLiteral("tamrel-admin"), QStringLiteral("admin")).data,
                 QByteArray("{\"salt\":\"c2\\/FsdA==\",\"rounds\":1}"));
    }

    // The program's item kept in "login" while another keyring is the default: a save writes it
    // where it lives, so one item holds every password.
    void aSaveWritesTheItemWhereItLives() {
        QVERIFY(inLoginWithWorkTheDefault("bars"));

        LoginVault after = vault();
        QVERIFY(
            !after.setPassword(QStringLiteral("two"), testId(102), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(itemsOf(service(), LoginVault::idText(owner)), 1);
        // The default locked: what is read is still the one item, with both passwords.
        QCOMPARE(lockCollection(QStringLiteral("work")), QString());
        QCOMPARE(
            vault().passwords(owner).value_or(LoginVault::Passwords()),
            (LoginVault::Passwords{{idText(1), QStringLiteral("one")}, {idText(2), QStringLiteral("two")}}));
    }

    // Two copies of an owner's item (another tool's, an older run's), in one keyring or one in
    // the default and one in another: both are read, the newer winning for a login in both, and a
    // save leaves one item holding every password.
    void copiesMergeIntoOneItem_data() {
        QTest::addColumn<bool>("apart");
        QTest::addRow("in one keyring") << false;
        QTest::addRow("the newer in the default, the older in another") << true;
    }
    void copiesMergeIntoOneItem() {
        QFETCH(bool, apart);
        const QString account = LoginVault::idText(owner);
        // A new item each, never one replacing the other (as secret-tool's would).
        const auto storeCopy = [&](const LoginVault::Passwords& passwords) {
            ToolOptions options;
            options.input = LoginVault::entriesJson(logins, passwords);
            VERIFY_RAN(runTool(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral("-c"), QString::fromLatin1(R"(
import sys, dbus
bus = dbus.SessionBus()
secrets = dbus.Interface(bus.get_object("org.freedesktop.secrets", "/org/freedesktop/secrets"),
                         "org.freedesktop.Secret.Service")
_, session = secrets.OpenSession("plain", dbus.String("", variant_level=1))
default = dbus.Interface(bus.get_object("org.freedesktop.secrets", "/org/freedesktop/secrets/aliases/default"),
                         "org.freedesktop.Secret.Collection")
secrets.Unlock([default.object_path])  # one with no password opens without a prompt
attributes = dbus.Dictionary({"service": sys.argv[1], "account": sys.argv[2]}, signature="ss")
default.CreateItem({"org.freedesktop.Secret.Item.Label": "copy", "org.freedesktop.Secret.Item.Attributes": attributes},
                   (session, dbus.ByteArray(b""), dbus.ByteArray(sys.stdin.buffer.read()), "text/plain"), False)
)"),
                                service(), account},
                               options));
        };
        QVERIFY(startDaemon("bars"));
        storeCopy({{idText(1), QStringLiteral("old one")}, {idText(2), QStringLiteral("two")}});
        if (apart) {
            stopDaemon();
            writeTextKeyring(QStringLiteral("work"));
            setDefaultKeyring(QStringLiteral("work"));
            QVERIFY(startDaemon("bars"));
        }
        // The keyring notes changes by the second.
        const qint64 first = QDateTime::currentSecsSinceEpoch();
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentSecsSinceEpoch() > first; }, 3000));
        storeCopy({{idText(1), QStringLiteral("new one")}, {idText(3), QStringLiteral("three")}});
        QCOMPARE(itemsOf(service(), account), 2);

        const LoginVault::Passwords merged{{idText(1), QStringLiteral("new one")},
                                           {idText(2), QStringLiteral("two")},
                                           {idText(3), QStringLiteral("three")}};
        LoginVault reading = vault();
        QCOMPARE(reading.passwords(owner).value_or(LoginVault::Passwords()), merged);
        QVERIFY(!reading.setPassword(QString(), testId(104), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(itemsOf(service(), account), 1);
        QCOMPARE(vault().passwords(owner).value_or(LoginVault::Passwords()), merged);
    }

    // The admin password's record kept in "login" while another keyring is the default: a new
    // password replaces it there, and the old one opens nothing, the default locked or not.
    void aNewAdminPasswordReplacesTheOldWhereItLives() {
        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        lock.setNewRounds(1000);
        QVERIFY(startDaemon("bars"));
        QVERIFY(lock.setPassword(QStringLiteral("old admin")));
        stopDaemon();
        writeTextKeyring(QStringLiteral("work"));
        setDefaultKeyring(QStringLiteral("work"));
        QVERIFY(startDaemon("bars"));

        QVERIFY(lock.verify(QStringLiteral("old admin")));
        QVERIFY(lock.setPassword(QStringLiteral("new admin")));
        QVERIFY(lock.verify(QStringLiteral("new admin")));
        QVERIFY(!lock.verify(QStringLiteral("old admin")));
        QCOMPARE(lockCollection(QStringLiteral("work")), QString());
        QVERIFY(!lock.verify(QStringLiteral("old admin")));
        QVERIFY(lock.verify(QStringLiteral("new admin")));
    }

    // Copies of one item in a locked collection and an open one: the open one is read, with no
    // prompt, rather than the locked one turned down.
    void anUnlockedCopyIsReadBeforeALockedOne() {
        // Both written as another tool (or an older run) would, schema name and all.
        const auto storeCopy = [this](const QByteArray& secret) {
            secretTool({QStringLiteral("store"), QStringLiteral("--label=copy"), QStringLiteral("xdg:schema"),
                        QStringLiteral("studio.tamrel.Password"), QStringLiteral("service"), service(),
                        QStringLiteral("account"), QStringLiteral("copied")},
                       secret);
        };
        QVERIFY(startDaemon("bars"));
        storeCopy("in login");
        stopDaemon();
        writeTextKeyring(QStringLiteral("work"));
        setDefaultKeyring(QStringLiteral("work"));
        QVERIFY(startDaemon("bars"));
        storeCopy("in work");
        QCOMPARE(itemsOf(service(), QStringLiteral("copied")), 2);
        QCOMPARE(lockCollection(QStringLiteral("login")), QString());

        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        const Keyring::Found found = keyring.find(service(), QStringLiteral("copied"));
        QCOMPARE(int(found.outcome), int(Keyring::Outcome::found));
        QCOMPARE(found.data, QByteArray("in work"));
        QCOMPARE(prompter.prompts(), 0);
    }

    // A KeePassXC-like service: a locked database answers a search with nothing once its unlock
    // was dismissed, and with no database open there is no collection at all. Neither is "no
    // item", and neither takes a write.
    // With no database open there is nothing to search: the refusal says so at once, every time,
    // rather than after a search KeePassXC may never answer.
    void aSearchAnsweredWithNothingIsNoAnswer_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("refusal");
        const int locked = int(Keyring::Found::Refusal::locked);
        const int nothingOpen = int(Keyring::Found::Refusal::nothingOpen);
        QTest::addRow("database locked") << "locked" << int(Keyring::Outcome::refused) << locked;
        QTest::addRow("no database open") << "none" << int(Keyring::Outcome::refused) << nothingOpen;
        QTest::addRow("no database open, a search never answered")
            << "search unanswered" << int(Keyring::Outcome::refused) << nothingOpen;
        QTest::addRow("database open") << "open" << int(Keyring::Outcome::notFound) << -1;
        // Its nothing was said while locked: the item is there once it opened.
        QTest::addRow("database opened as it was searched")
            << "opening" << int(Keyring::Outcome::found) << -1;
    }
    void aSearchAnsweredWithNothingIsNoAnswer() {
        QFETCH(QString, mode);
        QFETCH(int, outcome);
        QFETCH(int, refusal);
        QProcess fake;
        fake.start(QStringLiteral("/usr/bin/python3"),
                   {qEnvironmentVariable("TAMREL_FAKE_SECRET_SERVICE"), mode});
        QByteArray calls;
        QVERIFY(QTest::qWaitFor(
            [&] {
                calls += fake.readAllStandardOutput();
                return calls.contains("serving") || fake.state() == QProcess::NotRunning;
            },
            busyMachineMs));
        QVERIFY(secretServiceRuns());

        const Keyring::Found found = keyring.find(service(), LoginVault::idText(owner));
        QCOMPARE(int(found.outcome), outcome);
        QVERIFY(!found.missing);
        if (refusal >= 0)
            QCOMPARE(int(found.refusal), refusal);
        if (outcome == int(Keyring::Outcome::refused)) {
            keyring.askAgain();
            QVERIFY(
                !keyring.storeChecked(service(), LoginVault::idText(owner), QStringLiteral("Acme"), "[]"));
            LoginVault reading = vault();
            keyring.askAgain();
            QVERIFY(!reading.passwords(owner));
            QVERIFY(reading.isDenied(owner));
        }
        calls += fake.readAllStandardOutput();
        QVERIFY2(!calls.contains("CreateItem"), calls.constData());
        if (refusal == int(Keyring::Found::Refusal::nothingOpen))
            QVERIFY2(!calls.contains("SearchItems"), calls.constData());
        fake.kill();
        fake.waitForFinished();
        QVERIFY(QTest::qWaitFor([] { return !secretServiceRuns(); }, busyMachineMs));
    }

    // A spare keyring, password-protected, empty and locked beside the open default, its prompt
    // turned down: an owner with an item in the default reads, one with none anywhere is no item
    // and takes a password, at most one prompt for all; the admin record, which the spare may hide,
    // can't be said to be absent.
    void aSpareLockedKeyringStandsInNoOnesWay() {
        QVERIFY(startDaemon("bars"));
        const std::optional<QDBusObjectPath> spare =
            PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare");
        QVERIFY(spare);
        LoginVault writing = vault();
        QVERIFY(
            !writing.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QCOMPARE(lockCollection(spare->path().section(QLatin1Char('/'), -1)), QString());
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());

        const QUuid none = testId(2);
        LoginVault reading = vault();
        const std::optional<Keyring::Found> found = findOnTheLane(none);
        QVERIFY(found);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::notFound));
        QCOMPARE(reading.passwords(owner),
                 std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("one")}}));
        QVERIFY(
            !reading.setPassword(QStringLiteral("two"), testId(102), none, QStringLiteral("Zenith"), logins));
        QCOMPARE(vault().passwords(none),
                 std::optional(LoginVault::Passwords{{idText(2), QStringLiteral("two")}}));
        QVERIFY(!reading.isDenied(owner) && !reading.isDenied(none));

        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        QVERIFY(Answered::settle());
        QCOMPARE(int(lock.readRecord().state), int(AdminLock::RecordState::unreadable));
        QVERIFY(prompter.prompts() <= 1);
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));

        // The user asks for what may hide the record: the spare's one prompt, turned down, and the
        // record stays unreadable; asked again and unlocked, it is known not set.
        const int before = prompter.prompts();
        lock.unlockKeyring();
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), before + 1);
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
    }

    void aSpareLockedKeyringUnlockedOnAskingTellsTheAdminRecordAbsent() {
        QVERIFY(startDaemon("bars"));
        const std::optional<QDBusObjectPath> spare =
            PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare");
        QVERIFY(spare);
        QCOMPARE(lockCollection(spare->path().section(QLatin1Char('/'), -1)), QString());
        PrivateKeyring::TypingPrompter prompter("spare");
        QVERIFY(prompter.isServing());
        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        QVERIFY(Answered::settle());
        // Unasked, nothing is prompted and the record can't be said absent.
        QCOMPARE(prompter.prompts(), 0);
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
        lock.unlockKeyring();
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), 1);
        QCOMPARE(int(lock.status()), int(AdminLock::Status::notSet));
    }

    // The admin password's record kept in a password-protected spare keyring, locked, beside the
    // default "login" with no password (open, or loaded locked from its file): the keyring's search
    // finds it among its locked results. Until the user asks, nothing prompts and the record is
    // told as behind a locked keyring, with its unlock; the user's unlock is one prompt, and reads
    // it. KeePassXC-like, the spare's prompt is turned down: the record stays unreadable.
    void anAdminRecordInALockedSpareIsAskedForOnlyWhenTheUserAsks_data() {
        QTest::addColumn<QString>("keyringKind");
        QTest::addRow("GNOME Keyring, login open") << "open";
        QTest::addRow("GNOME Keyring, login loaded locked from its file") << "loaded";
        QTest::addRow("a spare listing its items, its prompt turned down") << "fake";
    }
    void anAdminRecordInALockedSpareIsAskedForOnlyWhenTheUserAsks() {
        QFETCH(QString, keyringKind);
        const QString adminService = QStringLiteral("studio.tamrel.vault.admin");
        const std::optional<AdminPasswordRecord> record =
            AdminPasswordRecord::make(QStringLiteral("admin pass"), 1000);
        QVERIFY(record);
        std::optional<FakeSecretService> fake;
        std::optional<PrivateKeyring::TypingPrompter> prompter;
        if (keyringKind == QLatin1String("fake")) {
            fake.emplace(
                QStringLiteral("spare holding"), adminService,
                QList<std::pair<QString, QByteArray>>{{QStringLiteral("admin-password"), record->toJson()}});
            QVERIFY(fake->isServing());
        } else {
            writeTextKeyring(QStringLiteral("login"));
            setDefaultKeyring(QStringLiteral("login"));
            QVERIFY(startDaemon());
            const std::optional<QDBusObjectPath> spare =
                PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare");
            QVERIFY(spare);
            secretTool({QStringLiteral("store"), QStringLiteral("--label=admin"),
                        QStringLiteral("--collection=") + spare->path(), QStringLiteral("service"),
                        adminService, QStringLiteral("account"), QStringLiteral("admin-password")},
                       record->toJson());
            QCOMPARE(itemsOf(adminService, QStringLiteral("admin-password")), 1);
            QCOMPARE(lockCollection(spare->path().section(QLatin1Char('/'), -1)), QString());
            if (keyringKind == QLatin1String("loaded"))
                restartDaemon();
            prompter.emplace("spare");
            QVERIFY(prompter->isServing());
        }
        const auto prompts = [&] { return prompter ? prompter->prompts() : fake->count("Prompt"); };
        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        QVERIFY(Answered::settle());
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
        QCOMPARE(int(lock.unreadableBecause()), int(Keyring::Found::Refusal::locked));
        QVERIFY(lock.offersKeyringUnlock());
        // What the keyring's watch hears makes the lock read again, never with a prompt.
        QVERIFY(Answered::settle());
        QCOMPARE(prompts(), 0);

        lock.unlockKeyring();
        QVERIFY(Answered::settle());
        TRY_COMPARE(prompts(), 1);
        if (fake) {
            QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
            QVERIFY(lock.wasKeyringAsked());
            return;
        }
        QCOMPARE(int(lock.status()), int(AdminLock::Status::set));
        QVERIFY(lock.verify(QStringLiteral("admin pass")));
    }

    // The default keyring with no password, loaded from its file after a restart (GNOME Keyring
    // shows it locked until asked to unlock, which needs no prompt), holding one owner's item,
    // beside a spare keyring with a password, empty and locked: an owner with no item, read before
    // and after the one with the item, is no item each time, never refused, with at most the
    // spare's prompt.
    void aRestartedKeyringWithoutPasswordBesideALockedSpareRefusesNoOne() {
        writeTextKeyring(QStringLiteral("login"));
        setDefaultKeyring(QStringLiteral("login"));
        QVERIFY(startDaemon());
        QVERIFY(
            !vault().setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        QVERIFY(PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare"));
        restartDaemon();
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());

        const QUuid none = testId(2);
        LoginVault reading = vault();
        QObject context;
        // The owner's passwords read as the tab reads them; none when no answer came.
        const auto readLater = [&](const QUuid& of) {
            auto read = std::make_shared<std::optional<std::optional<LoginVault::Passwords>>>();
            reading.passwords(of, &context,
                              [read](std::optional<LoginVault::Passwords> answer) { *read = answer; });
            return QTest::qWaitFor([read] { return read->has_value(); }, 20000)
                       ? *read
                       : std::optional<std::optional<LoginVault::Passwords>>();
        };
        const auto first = readLater(none);
        QVERIFY2(first && first->has_value(), "the owner with no item was refused");
        const auto held = readLater(owner);
        QVERIFY(held);
        QCOMPARE(*held, std::optional(LoginVault::Passwords{{idText(1), QStringLiteral("one")}}));
        QVERIFY(!reading.isDenied(none));
        reading.forget(none);
        const auto again = readLater(none);
        QVERIFY2(again && again->has_value(), "the owner with no item was refused");
        QVERIFY(!reading.isDenied(none));
        QVERIFY(prompter.prompts() <= 1);
    }

    // Two password-protected keyrings locked, each holding an item, both unlocks turned down; one
    // then unlocked outside the program: its item reads with no prompt, and the other's is still
    // refused without asking again.
    void oneOfTwoTurnedDownKeyringsOpenedAsksNothingForTheOther() {
        QVERIFY(startDaemon("bars"));
        LoginVault writing = vault();
        QVERIFY(
            !writing.setPassword(QStringLiteral("one"), testId(101), owner, QStringLiteral("Acme"), logins));
        const std::optional<QDBusObjectPath> work =
            PrivateKeyring::createCollection(QStringLiteral("Work"), "work");
        QVERIFY(work);
        QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                               QStringLiteral("/org/freedesktop/secrets"),
                               QStringLiteral("org.freedesktop.Secret.Service"));
        QCOMPARE(
            secrets.call(QStringLiteral("SetAlias"), QStringLiteral("default"), QVariant::fromValue(*work))
                .errorMessage(),
            QString());
        const QUuid other = testId(2);
        QVERIFY(!writing.setPassword(QStringLiteral("two"), testId(102), other, QStringLiteral("Zenith"),
                                     logins));
        QCOMPARE(lockCollection(QStringLiteral("login")), QString());
        QCOMPARE(lockCollection(work->path().section(QLatin1Char('/'), -1)), QString());

        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        const auto outcome = [this](const QUuid& of) {
            const std::optional<Keyring::Found> found = findOnTheLane(of);
            return found ? int(found->outcome) : -1;
        };
        QCOMPARE(outcome(owner), int(Keyring::Outcome::refused));
        QCOMPARE(outcome(other), int(Keyring::Outcome::refused));
        QCOMPARE(prompter.prompts(), 2);

        QCOMPARE(PrivateKeyring::unlockCollection(
                     QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login")), "bars"),
                 QString());
        QCOMPARE(outcome(owner), int(Keyring::Outcome::found));
        QCOMPARE(outcome(other), int(Keyring::Outcome::refused));
        QCOMPARE(prompter.prompts(), 2);
    }

    // KeePassXC never completing what it was asked (its dialog closed by the title bar's button): a
    // call waits until the time limit passes, the user stops waiting, or the database is seen
    // open. Ended, what it waited for is refused without being asked again, until the user tries
    // again; a search that went unanswered isn't sent again meanwhile.
    void aWaitTheKeyringNeverEndsIsEnded_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QByteArray>("waitedOn");
        QTest::addRow("prompt, the time limit") << "unanswered"
                                                << "limit" << QByteArray("Prompt");
        QTest::addRow("prompt, the user stops waiting") << "unanswered"
                                                        << "user" << QByteArray("Prompt");
        QTest::addRow("prompt, the database opened in its window") << "unanswered"
                                                                   << "opened" << QByteArray("Prompt");
    }
    void aWaitTheKeyringNeverEndsIsEnded() {
        QFETCH(QString, mode);
        QFETCH(QString, ending);
        QFETCH(QByteArray, waitedOn);
        FakeSecretService fake(mode, "kept");
        QVERIFY(fake.isServing());
        const auto restore = promptWaitLimitFor(ending == QLatin1String("limit"), 200);
        QObject context;
        const auto findLater = [&](std::optional<Keyring::Found>& found) {
            found.reset();
            keyring.findLater(&context, service(), LoginVault::idText(owner),
                              [&found](const Keyring::Found& answer) { found = answer; });
        };
        std::optional<Keyring::Found> found;
        findLater(found);
        QTRY_VERIFY_WITH_TIMEOUT(fake.count(waitedOn) > 0, busyMachineMs);
        if (ending == QLatin1String("user"))
            keyring.endWait();
        else if (ending == QLatin1String("opened"))
            fake.openDatabase();
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), busyMachineMs);
        if (ending == QLatin1String("opened")) {
            QCOMPARE(int(found->outcome), int(Keyring::Outcome::found));
            QCOMPARE(found->data, QByteArray("kept"));
            QCOMPARE(fake.count("Prompt"), 1);
            return;
        }
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QVERIFY(!found->missing);
        QCOMPARE(int(found->refusal), int(Keyring::Found::Refusal::locked));

        // Neither the prompt nor the search is sent again: the next call is refused at once.
        findLater(found);
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), busyMachineMs);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QCOMPARE(fake.count(waitedOn), 1);

        // Try again asks again; the user unlocks this time (or closes the search's dialog again).
        keyring.askAgain();
        findLater(found);
        QTRY_COMPARE_WITH_TIMEOUT(fake.count(waitedOn), 2, busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), busyMachineMs);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::found));
        QCOMPARE(found->data, QByteArray("kept"));
    }

    // KeePassXC's database closed while a read waits on its unlock prompt: the collection told as
    // deleted, or its objects no longer there, ends the wait at once; the keyring then has nothing
    // open, which the refusal says, and the next call says so too without asking anything.
    void aKeyringGoneDuringAWaitEndsIt_data() {
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("unknown");
        QTest::addRow("told by CollectionDeleted") << true << false;
        QTest::addRow("its objects unknown") << false << true;
        QTest::addRow("both, as KeePassXC does") << true << true;
    }
    void aKeyringGoneDuringAWaitEndsIt() {
        QFETCH(bool, told);
        QFETCH(bool, unknown);
        FakeSecretService fake(QStringLiteral("closing"), service(), {{LoginVault::idText(owner), "[]"}});
        QVERIFY(fake.isServing());
        QObject context;
        std::optional<Keyring::Found> found;
        keyring.findLater(&context, service(), LoginVault::idText(owner),
                          [&found](const Keyring::Found& answer) { found = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(fake.count("Prompt") > 0, busyMachineMs);
        fake.closeDatabase(told, unknown);
        // Far less than the wait's own limit of minutes.
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), busyMachineMs);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(found->refusal), int(Keyring::Found::Refusal::nothingOpen));
        const int asked =
            fake.count("Unlock") + fake.count("SearchItems") + fake.count("Collection.SearchItems");
        const Keyring::Found again = keyring.find(service(), LoginVault::idText(owner));
        QCOMPARE(int(again.refusal), int(Keyring::Found::Refusal::nothingOpen));
        QCOMPARE(fake.count("Unlock") + fake.count("SearchItems") + fake.count("Collection.SearchItems"),
                 asked);
    }

    // One item's Access Request turned down in an open database: that item is refused as denied,
    // and another item of the same database reads.
    void aRefusedItemRefusesOnlyItself() {
        const QString other = LoginVault::idText(testId(2));
        FakeSecretService fake(QStringLiteral("access refused"), service(),
                               {{LoginVault::idText(owner), "[\"a\"]"}, {other, "[\"b\"]"}});
        QVERIFY(fake.isServing());
        const Keyring::Found refused = keyring.find(service(), LoginVault::idText(owner));
        QCOMPARE(int(refused.outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(refused.refusal), int(Keyring::Found::Refusal::denied));
        QVERIFY(keyring.isUnlockDeclined());
        const Keyring::Found read = keyring.find(service(), other);
        QCOMPARE(int(read.outcome), int(Keyring::Outcome::found));
        QCOMPARE(read.data, QByteArray("[\"b\"]"));
        // Refused again without asking again.
        QCOMPARE(int(keyring.find(service(), LoginVault::idText(owner)).refusal),
                 int(Keyring::Found::Refusal::denied));
        // The calls it took are read as this thread's loop runs.
        TRY_COMPARE(fake.count("Prompt"), 1);
    }

    // KeePassXC's database unlocked in its own window: its items read Locked to a program it hasn't
    // allowed yet. A read that can't prompt is told it is waiting for the user's word, nothing
    // turned down and nothing asked; a read that may prompt asks (the Access Request), and only
    // the user's no is a refusal. That no is told though a copy not asked yet comes beside it: the
    // first cause a call meets is the one told.
    void anItemNotYetAllowedIsAskedForNotRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("allowed") << "awaiting access, allowed" << true;
        QTest::addRow("denied") << "awaiting access, denied" << false;
    }
    void anItemNotYetAllowedIsAskedForNotRefused() {
        QFETCH(QString, mode);
        QFETCH(bool, allowed);
        const QString account = LoginVault::idText(owner);
        FakeSecretService fake(mode, service(), {{account, "[\"x\"]"}});
        QVERIFY(fake.isServing());
        fake.openDatabase();
        TRY_VERIFY(fake.calls().contains("OpenDatabase"));

        const Keyring::Found waiting = keyring.findUnprompted(service(), account);
        QCOMPARE(int(waiting.outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(waiting.refusal), int(Keyring::Found::Refusal::unasked));
        QVERIFY(!waiting.missing);
        QVERIFY(!keyring.isUnlockDeclined());

        // One prompt in all, the read that may prompt's.
        const Keyring::Found asked = keyring.find(service(), account);
        TRY_COMPARE(fake.count("Prompt"), 1);
        if (allowed) {
            QCOMPARE(int(asked.outcome), int(Keyring::Outcome::found));
            QCOMPARE(asked.data, QByteArray("[\"x\"]"));
            return;
        }
        QCOMPARE(int(asked.outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(asked.refusal), int(Keyring::Found::Refusal::denied));
        fake.addCopy("[\"y\"]");
        TRY_VERIFY(fake.calls().contains("AddCopy"));
        const Keyring::Found again = keyring.findUnprompted(service(), account);
        QCOMPARE(int(again.outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(again.refusal), int(Keyring::Found::Refusal::denied));
        // The fake answers in order: once it tells the next call, it has told every one before.
        fake.openDatabase();
        TRY_COMPARE(fake.count("OpenDatabase"), 2);
        QCOMPARE(fake.count("Prompt"), 1);
    }

    // KeePassXC's Access Request left on screen and the user stops waiting: nothing was turned down,
    // so the read is refused as waiting for the user's word, not as denied nor as a locked keyring,
    // and not asked again until the user tries again. The request is left on screen, never
    // withdrawn: answered later, the watchers hear it, and a read without a prompt says what the
    // user said.
    void anAccessRequestGivenUpIsNoRefusalUntilAnswered_data() {
        QTest::addColumn<bool>("allowed");
        QTest::addRow("allowed later") << true;
        QTest::addRow("denied later") << false;
    }
    void anAccessRequestGivenUpIsNoRefusalUntilAnswered() {
        QFETCH(bool, allowed);
        const QString account = LoginVault::idText(owner);
        FakeSecretService fake(QStringLiteral("awaiting access, left open"), service(), {{account, "[]"}});
        QVERIFY(fake.isServing());
        fake.openDatabase();
        TRY_VERIFY(fake.calls().contains("OpenDatabase"));
        std::optional<Keyring::Found> found;
        QObject context;
        keyring.findLater(&context, service(), account,
                          [&found](const Keyring::Found& answer) { found = answer; });
        QTRY_COMPARE_WITH_TIMEOUT(fake.count("Prompt"), 1, busyMachineMs);
        keyring.endWait();
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), busyMachineMs);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(found->refusal), int(Keyring::Found::Refusal::unasked));

        const Keyring::Found again = keyring.find(service(), account);
        QCOMPARE(int(again.refusal), int(Keyring::Found::Refusal::unasked));
        fake.openDatabase();
        TRY_COMPARE(fake.count("OpenDatabase"), 2);
        QCOMPARE(fake.count("Prompt"), 1);

        int unlocks = 0;
        int changes = 0;
        keyring.watchUnlocks(&context, [&unlocks] { ++unlocks; });
        keyring.watchChanges(&context, [&changes] { ++changes; });
        fake.answerLeftOpen(allowed);
        QTRY_VERIFY_WITH_TIMEOUT((allowed ? unlocks : changes) > 0, busyMachineMs);
        const Keyring::Found after = keyring.findUnprompted(service(), account);
        if (allowed) {
            QCOMPARE(int(after.outcome), int(Keyring::Outcome::found));
            QCOMPARE(after.data, QByteArray("[]"));
        } else {
            QCOMPARE(int(after.outcome), int(Keyring::Outcome::refused));
            QCOMPARE(int(after.refusal), int(Keyring::Found::Refusal::denied));
        }
        QCOMPARE(fake.count("Dismiss"), 0);
        QCOMPARE(fake.count("Prompt"), 1);
    }

    // A keyring with no password shown locked (as GNOME Keyring shows one from its start until
    // asked), holding one owner's item, beside a spare keyring locked: an owner with no item is no
    // item, read first or after the other, and no prompt opens; the unlock the program got is heard
    // by the watchers as one made outside would be.
    void aKeyringWithoutPasswordShownLockedOpensWithoutAPrompt() {
        const QUuid none = testId(2);
        FakeSecretService fake(QStringLiteral("passwordless"), service(),
                               {{LoginVault::idText(owner), "[]"}});
        QVERIFY(fake.isServing());
        QObject context;
        int heard = 0;
        keyring.watchUnlocks(&context, [&heard] { ++heard; });
        const std::optional<Keyring::Found> first = findOnTheLane(none);
        QVERIFY(first);
        QCOMPARE(int(first->outcome), int(Keyring::Outcome::notFound));
        QTRY_VERIFY_WITH_TIMEOUT(heard > 0, busyMachineMs);
        const std::optional<Keyring::Found> held = findOnTheLane(owner);
        QVERIFY(held);
        QCOMPARE(int(held->outcome), int(Keyring::Outcome::found));
        const std::optional<Keyring::Found> again = findOnTheLane(none);
        QVERIFY(again);
        QCOMPARE(int(again->outcome), int(Keyring::Outcome::notFound));
        TRY_VERIFY(fake.count("GetSecret") > 0);
        QCOMPARE(fake.count("Prompt"), 0);
    }

    // KeePassXC asking before a removal (no recycle bin) and answering a creation with a prompt:
    // turned down, the call is refused; left open, it ends when the user stops waiting or the time
    // limit passes, as a SetSecret left unanswered does. Nothing else waits behind it for ever, and
    // nothing is withdrawn.
    void aRequestTheKeyringAsksAboutEnds_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("ending");
        for (const char* request : {"remove", "create"})
            QTest::addRow("%s, turned down", request) << "asking, turned down" << request << "answer";
        for (const char* request : {"remove", "create", "replace"})
            for (const char* ending : {"user", "limit"})
                QTest::addRow("%s, left open, %s", request, ending)
                    << "asking, left open" << request << ending;
    }
    void aRequestTheKeyringAsksAboutEnds() {
        QFETCH(QString, mode);
        QFETCH(QString, request);
        QFETCH(QString, ending);
        FakeSecretService fake(mode, service(), {{LoginVault::idText(owner), "[]"}});
        QVERIFY(fake.isServing());
        const auto restore = promptWaitLimitFor(ending == QLatin1String("limit"), 300);
        QObject context;
        std::optional<bool> done;
        const auto noted = [&done](bool ok) { done = ok; };
        if (request == QLatin1String("remove"))
            keyring.removeLater(&context, service(), LoginVault::idText(owner), noted);
        else
            keyring.storeLater(&context, service(),
                               request == QLatin1String("create") ? QStringLiteral("new")
                                                                  : LoginVault::idText(owner),
                               QStringLiteral("Acme"), "[\"x\"]", noted);
        const QByteArray waitedOn = request == QLatin1String("replace") ? "SetSecret" : "Prompt";
        QTRY_VERIFY_WITH_TIMEOUT(fake.count(waitedOn) > 0, busyMachineMs);
        if (ending == QLatin1String("user"))
            keyring.endWait();
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), busyMachineMs);
        QVERIFY(!*done);
        // Given up, the keyring may still carry it out: it isn't to be asked again meanwhile.
        const QString account =
            request == QLatin1String("create") ? QStringLiteral("new") : LoginVault::idText(owner);
        QCOMPARE(keyring.isAsking(service(), account), ending != QLatin1String("answer"));
        // The keyring answers the next call, and it has told every call before it.
        keyring.askAgain();
        QCOMPARE(int(keyring.find(service(), LoginVault::idText(owner)).outcome),
                 int(Keyring::Outcome::found));
        QCOMPARE(fake.count("Dismiss"), 0);
    }

    // The user stops waiting while a call is queued behind one waiting on KeePassXC's question, or
    // before the keyring's lane has started it: the stop ends it too, before it asks anything, so
    // nothing waits on a question of its own up to the time limit.
    void aStopEndsTheCallsAskedBeforeIt_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("behindAnother");
        QTest::addColumn<QByteArray>("waitedOn");
        QTest::addRow("a removal queued behind another's question")
            << "asking, left open" << true << QByteArray("Delete");
        QTest::addRow("a read its lane hasn't started") << "unanswered" << false << QByteArray("Unlock");
    }
    void aStopEndsTheCallsAskedBeforeIt() {
        QFETCH(QString, mode);
        QFETCH(bool, behindAnother);
        QFETCH(QByteArray, waitedOn);
        const QString other = LoginVault::idText(testId(2));
        std::optional<FakeSecretService> fake;
        if (behindAnother)
            fake.emplace(
                mode, service(),
                QList<std::pair<QString, QByteArray>>{{LoginVault::idText(owner), "[]"}, {other, "[]"}});
        else
            fake.emplace(mode, "kept");
        QVERIFY(fake->isServing());
        const auto lane = qScopeGuard([] { OffThread::release(OffThread::Lane::keyring); });
        QObject context;
        std::optional<bool> first;
        std::optional<bool> queued;
        if (behindAnother) {
            keyring.removeLater(&context, service(), LoginVault::idText(owner), [&](bool ok) { first = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(fake->count("Prompt") > 0, busyMachineMs);
            keyring.removeLater(&context, service(), other, [&](bool ok) { queued = ok; });
        } else {
            OffThread::hold(OffThread::Lane::keyring);
            keyring.findLater(
                &context, service(), LoginVault::idText(owner),
                [&](const Keyring::Found& found) { queued = found.outcome == Keyring::Outcome::found; });
        }
        keyring.endWait();
        OffThread::release(OffThread::Lane::keyring);
        QTRY_VERIFY_WITH_TIMEOUT(queued.has_value(), busyMachineMs);
        QVERIFY(!*queued);
        if (behindAnother) {
            QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), busyMachineMs);
            QVERIFY(!*first);
        }
        QCOMPARE(fake->count(waitedOn), behindAnother ? 1 : 0);
        QCOMPARE(fake->count("Prompt"), behindAnother ? 1 : 0);
    }

    // KeePassXC's "Delete entry?" (or its question before a creation) left open as the program
    // gives the request up (the user stops waiting, or the time limit): the question is never
    // withdrawn (KeePassXC exits when one withdrawn is answered) but followed. Answered later,
    // allowed or turned down, the watchers hear of it once and read back what the keyring holds,
    // and the item isn't asked about any more.
    void aQuestionGivenUpIsFollowedToItsAnswer_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("allowed");
        for (const char* ending : {"user", "limit"})
            for (const bool allowed : {true, false})
                QTest::addRow("remove, %s, %s later", ending, allowed ? "allowed" : "turned down")
                    << "remove" << ending << allowed;
        for (const bool allowed : {true, false})
            QTest::addRow("create, user, %s later", allowed ? "allowed" : "turned down") << "create"
                                                                                         << "user" << allowed;
    }
    void aQuestionGivenUpIsFollowedToItsAnswer() {
        QFETCH(QString, request);
        QFETCH(QString, ending);
        QFETCH(bool, allowed);
        const bool removal = request == QLatin1String("remove");
        const QString account = removal ? LoginVault::idText(owner) : QStringLiteral("new");
        FakeSecretService fake(QStringLiteral("asking, left open"), service(),
                               {{LoginVault::idText(owner), "[]"}});
        QVERIFY(fake.isServing());
        const auto restore = promptWaitLimitFor(ending == QLatin1String("limit"), 300);
        QObject context;
        std::optional<bool> done;
        if (removal)
            keyring.removeLater(&context, service(), account, [&done](bool ok) { done = ok; });
        else
            keyring.storeLater(&context, service(), account, QStringLiteral("Acme"), "[\"x\"]",
                               [&done](bool ok) { done = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(fake.count("Prompt") > 0, busyMachineMs);
        if (ending == QLatin1String("user"))
            keyring.endWait();
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), busyMachineMs);
        QVERIFY(!*done);
        QVERIFY(keyring.isAsking(service(), account));
        // Heard from now on: the keyring coming onto the bus is told before.
        QVERIFY(Answered::settle());
        int changes = 0;
        keyring.watchChanges(&context, [&changes] { ++changes; });

        // The user answers the question afterwards.
        fake.answerLeftOpen(allowed);
        TRY_VERIFY(fake.calls().contains("AnswerLeftOpen"));
        QTRY_COMPARE_WITH_TIMEOUT(changes, 1, busyMachineMs);
        QVERIFY(!keyring.isAsking(service(), account));
        keyring.askAgain();
        // The item stays when its removal is turned down, or its creation allowed.
        QCOMPARE(int(keyring.find(service(), account).outcome),
                 int(removal != allowed ? Keyring::Outcome::found : Keyring::Outcome::notFound));
        QVERIFY(Answered::settle());
        QCOMPARE(changes, 1);
        QCOMPARE(fake.count("Dismiss"), 0);
    }

    // KeePassXC quits (or crashes) with its "Delete entry?" open after the program gave the removal
    // up: the question went with it, so the item isn't asked about any more. Started again, it
    // numbers its questions afresh: its own question given up and answered is heard once, not also
    // by what followed the first one.
    void aQuestionGoneWithItsKeyringIsNoLongerAsked() {
        const QString account = LoginVault::idText(owner);
        QObject context;
        const auto removalGivenUp = [&](FakeSecretService& fake) {
            std::optional<bool> removed;
            keyring.removeLater(&context, service(), account, [&removed](bool ok) { removed = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(fake.count("Prompt") > 0, busyMachineMs);
            keyring.endWait();
            QTRY_VERIFY_WITH_TIMEOUT(removed.has_value(), busyMachineMs);
            QVERIFY(!*removed);
            QVERIFY(keyring.isAsking(service(), account));
            keyring.askAgain();
        };
        {
            FakeSecretService first(QStringLiteral("asking, left open"), service(), {{account, "[]"}});
            QVERIFY(first.isServing());
            removalGivenUp(first);
            if (QTest::currentTestFailed())
                return;
        }
        TRY_VERIFY(!keyring.isAsking(service(), account));

        FakeSecretService again(QStringLiteral("asking, left open"), service(), {{account, "[]"}});
        QVERIFY(again.isServing());
        removalGivenUp(again);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Answered::settle());
        int changes = 0;
        keyring.watchChanges(&context, [&changes] { ++changes; });
        again.answerLeftOpen(true);
        QTRY_COMPARE_WITH_TIMEOUT(changes, 1, busyMachineMs);
        QVERIFY(!keyring.isAsking(service(), account));
        QVERIFY(Answered::settle());
        QCOMPARE(changes, 1);
        QCOMPARE(int(keyring.find(service(), account).outcome), int(Keyring::Outcome::notFound));
        QCOMPARE(again.count("Dismiss"), 0);
    }

    // A save's read back reads the item written, rather than searching the keyring again (which
    // may find another copy, or be a dialog of KeePassXC's).
    void aSaveReadsBackTheItemItWrote() {
        FakeSecretService fake(QStringLiteral("unanswered"), "old");
        QVERIFY(fake.isServing());
        fake.openDatabase();
        TRY_VERIFY(fake.calls().contains("OpenDatabase"));
        QVERIFY(keyring.storeChecked(service(), LoginVault::idText(owner), QStringLiteral("Acme"), "new"));
        TRY_VERIFY(fake.calls().contains("GetSecret"));
        const QByteArray calls = fake.calls();
        const QByteArray afterWrite = calls.mid(calls.indexOf("SetSecret"));
        QVERIFY2(calls.contains("SetSecret") && !afterWrite.contains("SearchItems"), calls.constData());
    }

    // The admin password's record behind a prompt KeePassXC never completes: the lock's own first
    // read asks nothing and says the record can't be read; the user's unlock asks, and the record is
    // unreadable once the wait is given up, never absent; the user trying again reads it.
    void anAdminRecordBehindAnUnansweredPromptReadsOnTryAgain() {
        const std::optional<AdminPasswordRecord> record =
            AdminPasswordRecord::make(QStringLiteral("admin"), 1000);
        QVERIFY(record);
        FakeSecretService fake(QStringLiteral("unanswered"), record->toJson());
        QVERIFY(fake.isServing());
        const int limit = SecretKeyring::promptWaitLimit();
        SecretKeyring::setPromptWaitLimit(200);
        const auto restore = qScopeGuard([limit] { SecretKeyring::setPromptWaitLimit(limit); });
        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        QVERIFY(Answered::settle());
        QVERIFY(lock.offersKeyringUnlock());
        QCOMPARE(fake.count("Prompt"), 0);
        // The user's unlock, on the keyring's lane, gives the prompt up.
        lock.unlockKeyring();
        QVERIFY(Answered::settle());
        QCOMPARE(fake.count("Prompt"), 1);
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
        QCOMPARE(int(lock.readRecord().state), int(AdminLock::RecordState::unreadable));
        QCOMPARE(fake.count("Prompt"), 1);
        keyring.askAgain();
        const AdminLock::ReadRecord read = lock.readRecord();
        QCOMPARE(int(read.state), int(AdminLock::RecordState::present));
        QVERIFY(read.record && read.record->accepts(QStringLiteral("admin")));
        TRY_COMPARE(fake.count("Prompt"), 2);
    }
    // A removal KeePassXC asks about, its question left open, at the quit's last second: the call
    // ends refused. Last: nothing reaches the keyring after it.
    void aRequestTheKeyringAsksAboutEndsAtTheQuit() {
        FakeSecretService fake(QStringLiteral("asking, left open"), service(),
                               {{LoginVault::idText(owner), "[]"}});
        QVERIFY(fake.isServing());
        QObject context;
        std::optional<bool> done;
        keyring.removeLater(&context, service(), LoginVault::idText(owner), [&done](bool ok) { done = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(fake.count("Prompt") > 0, busyMachineMs);
        keyring.stopPrompting();
        QTRY_VERIFY_WITH_TIMEOUT(done.has_value(), busyMachineMs);
        QVERIFY(!*done);
    }
};

TAMREL_TEST(KeyringStatesTest)

} // namespace KeyringStatesTestFile
#include "KeyringStatesTest.moc"
