#include "TestSupport.h"
#include "ToolRun.h"

#include "security/core/LoginVault.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SecretServiceWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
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
    // The collection unlocked or locked by another program (a separate process, as it is).
    ToolRun elsewhere(const QString& what) {
        return runTool(QStringLiteral("dbus-send"),
                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.freedesktop.secrets"),
                        QStringLiteral("/studio/tamrel/Elsewhere"),
                        QStringLiteral("studio.tamrel.FakeSecretService.") + what});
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
