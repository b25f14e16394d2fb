#include "PrivateKeyring.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include "security/core/LoginVault.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SecretServiceWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

// Nothing here names a D-Bus object path type before the program's first watch is made.
namespace UnlockWatchTestFile {

const QUuid owner = testId(1);
const QString collection = QStringLiteral("/org/freedesktop/secrets/collection/passwords");

// The Secret Service of fake-secret-service.py in `mode`, telling an unlock or lock done
// elsewhere by the signal `toldBy`; what it took is in `calls`.
struct FakeService {
    QProcess process;
    QByteArray calls;
    FakeService(const QString& mode, const QString& toldBy) {
        process.start(QStringLiteral("/usr/bin/python3"),
                      {qEnvironmentVariable("TAMREL_FAKE_SECRET_SERVICE"), mode, toldBy});
    }
    // Gone from the bus too, so the next one takes its name.
    ~FakeService() {
        process.kill();
        process.waitForFinished();
        if (!QTest::qWaitFor([] { return !runs(); }, busyMachineMs))
            qWarning("The fake Secret Service kept its name on the bus");
    }
    static bool runs() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.secrets"));
    }
    bool serving() {
        return QTest::qWaitFor([&] { return said("serving") || process.state() == QProcess::NotRunning; },
                               busyMachineMs) &&
               runs();
    }
    bool said(const QByteArray& call) {
        calls += process.readAllStandardOutput();
        return calls.contains(call + '\n');
    }
    // The collection unlocked or locked by another program (a separate process, as it is), or
    // with `signal` an entry or the database changed in KeePassXC's window.
    ToolRun elsewhere(const QString& what, const QString& signal = {}) {
        QStringList arguments{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=org.freedesktop.secrets"),
                              QStringLiteral("/studio/tamrel/Elsewhere"),
                              QStringLiteral("studio.tamrel.FakeSecretService.") + what};
        if (!signal.isEmpty())
            arguments << QStringLiteral("string:") + signal;
        return runTool(QStringLiteral("dbus-send"), arguments);
    }
};

// secret-tool, as another program uses the keyring.
ToolRun secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    return runTool(QStringLiteral("secret-tool"), arguments, {.input = input});
}

// A call of the Secret Service's made as another program makes it; the error's text, empty when
// it was answered.
QString secretsCall(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, busyMachineMs);
    return answer.type() == QDBusMessage::ReplyMessage ? QString() : answer.errorMessage();
}

// Counts what a keyring tells its watchers, of unlocks and of changes.
struct Told {
    QObject context;
    int unlocks = 0;
    int changes = 0;
    explicit Told(Keyring& keyring) {
        keyring.watchUnlocks(&context, [this] { ++unlocks; });
        keyring.watchChanges(&context, [this] { ++changes; });
    }
};

// Counts the collection's PropertiesChanged as they reach this process, beside the watch.
class Heard : public QObject {
    Q_OBJECT
public:
    int times = 0;
public Q_SLOTS:
    void heard() { ++times; }
};

// Runs on a private bus (see the script beside this file).
class UnlockWatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("TAMREL_FAKE_SECRET_SERVICE"), "run through the script");
    }

    // The keyring's unlock prompt turned down in the program, then the collection unlocked by
    // another program: the refused owner is read again, with no prompt, whichever signal the
    // keyring tells it by. The first case is the process's first watch, made before Qt DBus knows
    // the object path type by name, as in the program at its start.
    void anUnlockElsewhereIsHeard_data() {
        QTest::addColumn<QString>("toldBy");
        for (const char* signal : {"CollectionChanged", "CollectionCreated", "PropertiesChanged"})
            QTest::addRow("%s", signal) << QString::fromLatin1(signal);
    }
    void anUnlockElsewhereIsHeard() {
        QFETCH(QString, toldBy);
        FakeService fake(QStringLiteral("locked"), toldBy);
        QVERIFY(fake.serving());
        SecretKeyring keyring;
        keyring.askAgain();
        LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                         QStringLiteral("Unnamed client"), &keyring);
        QObject context;
        QList<QUuid> heard;
        vault.whenReadAgain(&context, [&](const QUuid& readAgain) { heard << readAgain; });
        std::optional<std::optional<LoginVault::Passwords>> read;
        vault.passwords(owner, &context, [&](std::optional<LoginVault::Passwords> answer) { read = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), busyMachineMs);
        QVERIFY(!read->has_value());
        VERIFY_RAN(fake.elsewhere(QStringLiteral("UnlockElsewhere")));
        QTRY_COMPARE_WITH_TIMEOUT(heard, QList<QUuid>{owner}, busyMachineMs);
        QVERIFY(!vault.isDenied(owner));
        QCOMPARE(vault.passwords(owner), std::optional(LoginVault::Passwords()));
        QVERIFY(fake.said("told " + toldBy.toLatin1()));
        QCOMPARE(fake.calls.count("Prompt\n"), 1);
    }

    // A keyring started after the program (KeePassXC opened late) is looked at when it comes.
    void aKeyringStartedLateIsHeard() {
        QVERIFY(!FakeService::runs());
        SecretServiceWatch watch(QDBusConnection::sessionBus());
        QSignalSpy heard(&watch, &SecretServiceWatch::mayHaveUnlocked);
        FakeService fake(QStringLiteral("locked"), QStringLiteral("PropertiesChanged"));
        QVERIFY(fake.serving());
        QTRY_VERIFY2_WITH_TIMEOUT(heard.count() >= 1, "the Secret Service's coming onto the bus",
                                  busyMachineMs);
    }

    // A change of the keyring's made outside the program (KeePassXC's window, another program) is
    // told to those watching for changes; those watching for unlocks, who send refused saves
    // again, hear only what may be an unlock.
    void aChangeElsewhereIsTold_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("unlock");
        QTest::addRow("the database unlocked") << "UnlockElsewhere" << QString() << true;
        QTest::addRow("the database locked") << "LockElsewhere" << QString() << false;
        for (const char* signal : {"ItemCreated", "ItemChanged", "ItemDeleted", "CollectionDeleted"})
            QTest::addRow("%s", signal) << "ChangeElsewhere" << QString::fromLatin1(signal) << false;
        QTest::addRow("the keyring leaving the bus") << "leave" << QString() << false;
        QTest::addRow("a keyring coming onto the bus") << "come" << QString() << true;
    }
    void aChangeElsewhereIsTold() {
        QFETCH(QString, change);
        QFETCH(QString, signal);
        QFETCH(bool, unlock);
        std::optional<FakeService> fake;
        if (change != QLatin1String("come")) {
            fake.emplace(QStringLiteral("locked"), QStringLiteral("PropertiesChanged"));
            QVERIFY(fake->serving());
        }
        SecretKeyring keyring;
        Told told(keyring);
        if (change == QLatin1String("come")) {
            fake.emplace(QStringLiteral("locked"), QStringLiteral("PropertiesChanged"));
            QVERIFY(fake->serving());
        } else if (change == QLatin1String("leave")) {
            fake.reset();
        } else {
            VERIFY_RAN(fake->elsewhere(change, signal));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(told.changes >= 1, "the change told", busyMachineMs);
        // Both are told from the one message, the unlock first.
        QCOMPARE(told.unlocks, unlock ? 1 : 0);
    }

    // The same changes on a real GNOME Keyring, made as another program or the keyring's own app
    // makes them. Its daemon is started here, its login keyring unlocked with "test".
    void aChangeToGnomeKeyringIsTold_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("unlock");
        for (const char* change :
             {"an item stored", "an item replaced", "an item relabelled", "an item removed",
              "a keyring created", "a keyring deleted", "a keyring locked", "the daemon leaving the bus"})
            QTest::addRow("%s", change) << QString::fromLatin1(change) << false;
        QTest::addRow("a keyring unlocked") << "a keyring unlocked" << true;
        QTest::addRow("the daemon coming onto the bus") << "the daemon coming onto the bus" << true;
    }
    void aChangeToGnomeKeyringIsTold() {
        QFETCH(QString, change);
        QFETCH(bool, unlock);
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings")).removeRecursively();
        QProcess daemon;
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto startDaemon = [&daemon] {
            daemon.start(QStringLiteral("gnome-keyring-daemon"),
                         {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                          QStringLiteral("--unlock")});
            if (!daemon.waitForStarted())
                return false;
            daemon.write("test");
            daemon.closeWriteChannel();
            return QTest::qWaitFor(FakeService::runs, busyMachineMs);
        };
        const auto stop = qScopeGuard([&daemon] {
            daemon.kill();
            daemon.waitForFinished();
            if (!QTest::qWaitFor([] { return !FakeService::runs(); }, busyMachineMs))
                qWarning("GNOME Keyring kept its name on the bus");
        });
        const QStringList item{QStringLiteral("service"), QStringLiteral("watched"),
                               QStringLiteral("account"), QStringLiteral("a")};
        const QString login = QStringLiteral("/org/freedesktop/secrets/collection/login");
        const QString collectionFace = QStringLiteral("org.freedesktop.Secret.Collection");
        std::optional<QDBusObjectPath> spare;
        if (change != QLatin1String("the daemon coming onto the bus")) {
            QVERIFY(startDaemon());
            VERIFY_RAN(secretTool(
                QStringList{QStringLiteral("store"), QStringLiteral("--label=before")} + item, "before"));
            if (change == QLatin1String("a keyring deleted")) {
                spare = PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare");
                QVERIFY(spare);
            }
            if (change == QLatin1String("a keyring unlocked"))
                QCOMPARE(secretsCall(QStringLiteral("/org/freedesktop/secrets"),
                                     QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                     {PrivateKeyring::sent(QList<QDBusObjectPath>{QDBusObjectPath(login)})}),
                         QString());
        }
        SecretKeyring keyring;
        Told told(keyring);
        if (change == QLatin1String("an item stored")) {
            VERIFY_RAN(secretTool({QStringLiteral("store"), QStringLiteral("--label=other"),
                                   QStringLiteral("service"), QStringLiteral("watched"),
                                   QStringLiteral("account"), QStringLiteral("b")},
                                  "other"));
        } else if (change == QLatin1String("an item replaced")) {
            VERIFY_RAN(secretTool(
                QStringList{QStringLiteral("store"), QStringLiteral("--label=before")} + item, "after"));
        } else if (change == QLatin1String("an item relabelled")) {
            VERIFY_RAN(secretTool(
                QStringList{QStringLiteral("store"), QStringLiteral("--label=after")} + item, "before"));
        } else if (change == QLatin1String("an item removed")) {
            VERIFY_RAN(secretTool(QStringList{QStringLiteral("clear")} + item));
        } else if (change == QLatin1String("a keyring created")) {
            QVERIFY(PrivateKeyring::createCollection(QStringLiteral("Spare"), "spare"));
        } else if (change == QLatin1String("a keyring deleted")) {
            QCOMPARE(secretsCall(spare->path(), collectionFace, QStringLiteral("Delete")), QString());
        } else if (change == QLatin1String("a keyring locked")) {
            QCOMPARE(secretsCall(QStringLiteral("/org/freedesktop/secrets"),
                                 QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                 {PrivateKeyring::sent(QList<QDBusObjectPath>{QDBusObjectPath(login)})}),
                     QString());
        } else if (change == QLatin1String("a keyring unlocked")) {
            QCOMPARE(PrivateKeyring::unlockCollection(QDBusObjectPath(login), "test"), QString());
        } else if (change == QLatin1String("the daemon leaving the bus")) {
            daemon.kill();
            daemon.waitForFinished();
        } else {
            QVERIFY(startDaemon());
        }
        QTRY_VERIFY2_WITH_TIMEOUT(told.changes >= 1, "the change told", busyMachineMs);
        if (unlock)
            QTRY_VERIFY2_WITH_TIMEOUT(told.unlocks >= 1, "the unlock told", busyMachineMs);
    }

    // A collection locked elsewhere says Locked turned true: that is no unlock to look after.
    void aLockIsNotAnUnlock() {
        FakeService fake(QStringLiteral("locked"), QStringLiteral("PropertiesChanged"));
        QVERIFY(fake.serving());
        SecretServiceWatch watch(QDBusConnection::sessionBus());
        QSignalSpy unlocked(&watch, &SecretServiceWatch::mayHaveUnlocked);
        Heard changes;
        QVERIFY(QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.secrets"), collection,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"), &changes,
                                                      SLOT(heard())));
        VERIFY_RAN(fake.elsewhere(QStringLiteral("UnlockElsewhere")));
        TRY_COMPARE(unlocked.count(), 1);
        VERIFY_RAN(fake.elsewhere(QStringLiteral("LockElsewhere")));
        // Heard here, so heard by the watch too: both are called from the one message.
        TRY_COMPARE(changes.times, 2);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(unlocked.count(), 1);
    }
};

TAMREL_TEST(UnlockWatchTest)

} // namespace UnlockWatchTestFile
#include "UnlockWatchTest.moc"
