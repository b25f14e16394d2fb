#include "PrivateKeyring.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include "security/core/OffThread.h"
#include "security/core/SecretKeyring.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace SecretKeyringTestFile {

// The labels of the items the keyring holds for a service and account, read with secret-tool.
QStringList labelsOf(const QString& service, const QString& account) {
    // secret-tool search writes the attributes on standard error.
    const ToolRun run = runTool(QStringLiteral("secret-tool"),
                                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                                 service, QStringLiteral("account"), account});
    if (!run.ok())
        QTest::qFail(qPrintable(run.failure), __FILE__, __LINE__);
    QStringList labels;
    for (const QString& line : QString::fromUtf8(run.out + run.err).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("label = ")))
            labels << line.mid(8);
    return labels;
}

// The secret secret-tool reads for a service and account.
QByteArray secretOf(const QString& service, const QString& account) {
    return toolOutput(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("service"),
                                                      service, QStringLiteral("account"), account});
}

bool secretServiceRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.secrets"));
}

// Starts the keyring daemon as the script beside this file does, its login keyring unlocked.
bool startKeyringDaemon() {
    QProcess start;
    start.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("echo -n test | gnome-keyring-daemon --login >/dev/null && "
                                "gnome-keyring-daemon --start --components=secrets >/dev/null")});
    return start.waitForFinished(10000) && start.exitCode() == 0 &&
           QTest::qWaitFor(secretServiceRuns, busyMachineMs);
}

const char* const quitChildVariable = "TAMREL_KEYRING_QUIT_CHILD";

} // namespace SecretKeyringTestFile

// What the application object runs as it is destroyed, as the program's is when main() returns.
Q_CORE_EXPORT void qt_call_post_routines();

namespace SecretKeyringTestFile {

// Runs on a private GNOME Keyring (see the script beside this file).
class SecretKeyringTest : public QObject {
    Q_OBJECT
    SecretKeyring keyring;
    const QString service = QStringLiteral("test-vault.client");
    const QString account = QStringLiteral("0F0E0D0C-0000-4000-8000-000000000001");

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
    }

    void storesFindsReplacesAndRemoves() {
        QCOMPARE(int(keyring.find(service, account).outcome), int(Keyring::Outcome::notFound));

        const QByteArray bytes("\x00\x01[{\"password\":\"h\xc3\xa9\"}]\xff", 22);
        QVERIFY(keyring.store(service, account, QStringLiteral("Tamrel Studio – Acme"), bytes));
        Keyring::Found found = keyring.find(service, account);
        QCOMPARE(int(found.outcome), int(Keyring::Outcome::found));
        QCOMPARE(found.data, bytes);
        QCOMPARE(labelsOf(service, account), QStringList{QStringLiteral("Tamrel Studio – Acme")});

        // A second store replaces data and label in place.
        QVERIFY(keyring.store(service, account, QStringLiteral("Tamrel Studio – Acme Ltd"), "second"));
        QCOMPARE(keyring.find(service, account).data, QByteArray("second"));
        QCOMPARE(labelsOf(service, account), QStringList{QStringLiteral("Tamrel Studio – Acme Ltd")});

        // A relabel changes the label in place and leaves the data alone; with no item there is
        // nothing to relabel.
        QVERIFY(keyring.relabel(service, account, QStringLiteral("Tamrel Studio – Acme & Co")));
        QCOMPARE(labelsOf(service, account), QStringList{QStringLiteral("Tamrel Studio – Acme & Co")});
        QCOMPARE(keyring.label(service, account), std::optional(QStringLiteral("Tamrel Studio – Acme & Co")));
        QCOMPARE(keyring.find(service, account).data, QByteArray("second"));
        QVERIFY(!keyring.relabel(service, QStringLiteral("never-stored"), QStringLiteral("None")));

        // Items of another service or account are apart.
        QCOMPARE(int(keyring.find(QStringLiteral("test-vault.project"), account).outcome),
                 int(Keyring::Outcome::notFound));
        QVERIFY(keyring.store(service, QStringLiteral("other"), QStringLiteral("Other"), "other"));
        QCOMPARE(keyring.find(service, account).data, QByteArray("second"));

        QVERIFY(keyring.remove(service, account));
        QCOMPARE(int(keyring.find(service, account).outcome), int(Keyring::Outcome::notFound));
        QVERIFY(keyring.remove(service, account)); // nothing left to remove is no failure
        QCOMPARE(keyring.find(service, QStringLiteral("other")).data, QByteArray("other"));
    }

    // A keyring with no password writes a text secret raw into its text file, where a line break
    // would make the whole file unreadable and a backslash escape reads back as another text:
    // such a secret is refused, nothing written. Bytes that aren't text are written as hex.
    void storesOnlySecretsATextFileKeeps_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("taken");
        QTest::addRow("line feed") << QByteArray("[\n]") << false;
        QTest::addRow("carriage return") << QByteArray("[\r]") << false;
        QTest::addRow("backslash n") << QByteArray("[\"\\n\"]") << false;
        QTest::addRow("two backslashes") << QByteArray("[\"\\\\\"]") << false;
        QTest::addRow("backslash before a quote or u") << QByteArray("[\"\\\" \\u00e9 \\/\"]") << true;
        QTest::addRow("bytes, line feed among them") << QByteArray("\x00\xff\n\\n\x80", 6) << true;
    }
    void storesOnlySecretsATextFileKeeps() {
        QFETCH(QByteArray, data);
        QFETCH(bool, taken);
        QCOMPARE(keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), data), taken);
        const Keyring::Found found = keyring.find(service, account);
        QCOMPARE(int(found.outcome), int(taken ? Keyring::Outcome::found : Keyring::Outcome::notFound));
        QCOMPARE(found.data, taken ? data : QByteArray());
        QVERIFY(keyring.remove(service, account));
    }

    // The keyring daemon ends (killed idle, or while a write waits on it) and starts again: the
    // next save reaches the new one, as secret-tool does.
    void aRestartedKeyringTakesTheNextSave_data() {
        QTest::addColumn<bool>("midWrite");
        QTest::addRow("killed idle") << false;
        QTest::addRow("killed during a write") << true;
    }
    void aRestartedKeyringTakesTheNextSave() {
        QFETCH(bool, midWrite);
        QVERIFY(keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), "before"));
        const uint daemon =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        QVERIFY(daemon > 0);
        QObject context;
        std::optional<bool> pausedWrite;
        if (midWrite) {
            QCOMPARE(::kill(pid_t(daemon), SIGSTOP), 0);
            keyring.storeLater(&context, service, account, QStringLiteral("Tamrel Studio – Acme"), "paused",
                               [&](bool ok) { pausedWrite = ok; });
            TRY_VERIFY(OffThread::shared().isBusy(OffThread::Lane::keyring));
        }
        QCOMPARE(::kill(pid_t(daemon), SIGKILL), 0);
        TRY_VERIFY(!secretServiceRuns());
        if (midWrite)
            QTRY_VERIFY_WITH_TIMEOUT(pausedWrite.has_value(), 30000);
        QVERIFY(startKeyringDaemon());

        QVERIFY(keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), "after"));
        QCOMPARE(secretOf(service, account), QByteArray("after"));
        const Keyring::Found found = keyring.find(service, account);
        QCOMPARE(int(found.outcome), int(Keyring::Outcome::found));
        QCOMPARE(found.data, QByteArray("after"));
        QVERIFY(keyring.remove(service, account));
    }

    // Last: the collection stays locked, as nothing here can answer an unlock prompt.
    void lockedCollectionIsRefusedNotEmpty() {
        QVERIFY(keyring.store(service, account, QStringLiteral("Tamrel Studio – Acme"), "kept"));
        const QString error = PrivateKeyring::lockDefaultCollection();
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // The unlock prompt finds no prompter and is dismissed: no value and no error from
        // libsecret, which must not read as an empty keyring.
        const Keyring::Found found = keyring.find(service, account);
        QCOMPARE(int(found.outcome), int(Keyring::Outcome::refused));
        QVERIFY(!found.missing); // refused by a keyring that is there
        // Turned down: nothing it holds is asked of the keyring until the user tries again. An
        // item that isn't there is only not found: the locked collection lists what it holds, and
        // a search of it raises no prompt.
        QVERIFY(!keyring.remove(service, account));
        QVERIFY(!keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), "changed"));
        QCOMPARE(keyring.label(service, account), std::nullopt);
        QCOMPARE(int(keyring.find(service, QStringLiteral("never-stored")).outcome),
                 int(Keyring::Outcome::notFound));

        keyring.askAgain();
        // A write it can't be seen to hold is no write.
        QVERIFY(!keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), "changed"));
        keyring.askAgain();
        QVERIFY(!keyring.remove(service, account));
        keyring.askAgain();
        QCOMPARE(keyring.label(service, account), std::optional(QStringLiteral("Tamrel Studio – Acme")));
        // A locked item keeps its label rather than prompting for the change.
        QVERIFY(!keyring.relabel(service, account, QStringLiteral("Tamrel Studio – Acme Ltd")));
        QCOMPARE(keyring.label(service, account), std::optional(QStringLiteral("Tamrel Studio – Acme")));
        // An item that isn't there is still only not found: the locked collection lists what it
        // holds, and the search looks through it.
        QCOMPARE(int(keyring.find(service, QStringLiteral("never-stored")).outcome),
                 int(Keyring::Outcome::notFound));
        QVERIFY(keyring.remove(service, QStringLiteral("never-stored")));
        keyring.askAgain();
    }

    // The collection locked and every unlock prompt turned down: one save (its write, its read
    // back, a relabel, a clean-up, a read of another item) raises one prompt; nothing asks again
    // until the user asks to try again, and then once. The clean-up of an item that isn't there
    // is done: the locked collection lists what it holds.
    // After the locked collection, its item still there.
    void aTurnedDownUnlockIsAskedOnce() {
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        QObject context;
        int answered = 0;
        QList<bool> outcomes;
        const auto noted = [&](bool ok) {
            outcomes << ok;
            ++answered;
        };
        keyring.storeLater(&context, service, account, QStringLiteral("Tamrel Studio – Acme"), "typed",
                           noted);
        keyring.relabelLater(&context, service, account, QStringLiteral("Tamrel Studio – Acme Ltd"), noted);
        keyring.removeLater(&context, service, QStringLiteral("other"), noted);
        keyring.findLater(&context, service, account, [&](const Keyring::Found& found) {
            noted(found.outcome == Keyring::Outcome::found);
        });
        QTRY_COMPARE_WITH_TIMEOUT(answered, 4, 20000);
        QCOMPARE(outcomes, (QList<bool>{false, false, true, false}));
        QCOMPARE(prompter.prompts(), 1);

        keyring.askAgain();
        std::optional<Keyring::Found> again;
        keyring.findLater(&context, service, account, [&](const Keyring::Found& found) { again = found; });
        QTRY_VERIFY_WITH_TIMEOUT(again.has_value(), 20000);
        QCOMPARE(int(again->outcome), int(Keyring::Outcome::refused));
        QVERIFY(!again->missing);
        QCOMPARE(prompter.prompts(), 2);
        keyring.askAgain();
    }

    // After the locked collection: a read asks to unlock it, the prompt stays open, and the
    // program quits meanwhile. The process ends at once rather than when the prompt is answered.
    void quittingWithThePromptOpenEndsWithinTwoSeconds() {
        PrivateKeyring::SilentPrompter prompter;
        QVERIFY(prompter.isServing());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(quitChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("SecretKeyringTest"), QStringLiteral("quitChild")});
        QVERIFY(child.waitForStarted());
        QElapsedTimer sinceQuit;
        QByteArray said;
        // The prompter's calls come to this thread's event loop: it runs while the child goes.
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("quitting") || child.state() == QProcess::NotRunning;
            },
            busyMachineMs));
        QVERIFY2(said.contains("quitting with the keyring call out"), said.constData());
        sinceQuit.start();
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, busyMachineMs));
        QVERIFY2(sinceQuit.elapsed() < 2000, qPrintable(QString::number(sinceQuit.elapsed())));
        // It ends as main() returning does, not by a crash as the statics go under the call out.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // The child of the test above: a read through the keyring lane, then the quit of the event
    // loop and the end of the process as main() returning does (the application's clean-up, then
    // exit).
    void quitChild() {
        if (!qEnvironmentVariableIsSet(quitChildVariable))
            QSKIP("the child of quittingWithThePromptOpenEndsWithinTwoSeconds");
        // Lives on: the call still out uses it until the process ends.
        auto* secretService = new SecretKeyring;
        secretService->findLater(qApp, service, account, [](const Keyring::Found&) {
            std::puts("answered");
            std::fflush(stdout);
        });
        QTimer::singleShot(1000, qApp, [] {
            std::puts(OffThread::shared().isBusy(OffThread::Lane::keyring)
                          ? "quitting with the keyring call out"
                          : "quitting");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        qt_call_post_routines();
        std::exit(0);
    }

    // After the locked collection: a read waits on its unlock prompt and the user stops waiting. The
    // call ends refused, and GNOME Keyring's prompt is left open, not withdrawn: withdrawing one
    // makes its daemon abort. The daemon answers the next call.
    void stoppingAWaitLeavesGnomeKeyringsPromptOpen() {
        PrivateKeyring::SilentPrompter prompter;
        QVERIFY(prompter.isServing());
        keyring.askAgain();
        const uint daemon =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        QObject context;
        std::optional<Keyring::Found> found;
        keyring.findLater(&context, service, account, [&](const Keyring::Found& answer) { found = answer; });
        TRY_COMPARE(prompter.prompts(), 1);
        keyring.endWait();
        TRY_VERIFY(found);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        QCOMPARE(int(keyring.find(service, QStringLiteral("never-stored")).outcome),
                 int(Keyring::Outcome::notFound));
        QCOMPARE(QDBusConnection::sessionBus()
                     .interface()
                     ->servicePid(QStringLiteral("org.freedesktop.secrets"))
                     .value(),
                 daemon);
        keyring.askAgain();
    }

    // The quit's last second with an unlock prompt open: no later call reaches the keyring, and the
    // call waiting on the prompt ends refused, the prompt left open (withdrawing it makes GNOME
    // Keyring's daemon abort). Last: nothing asks after it.
    void stoppedPromptingStartsNoCall() {
        PrivateKeyring::SilentPrompter prompter;
        QVERIFY(prompter.isServing());
        QObject context;
        std::optional<Keyring::Found> found;
        keyring.findLater(&context, service, account, [&](const Keyring::Found& answer) { found = answer; });
        QTest::qWait(500);
        QVERIFY(!found); // the prompt is open
        keyring.stopPrompting();
        QCOMPARE(int(keyring.find(service, account).outcome), int(Keyring::Outcome::refused));
        QVERIFY(!keyring.storeChecked(service, account, QStringLiteral("Tamrel Studio – Acme"), "later"));
        // The call waiting ends, and the keyring's daemon is left to the desktop.
        TRY_VERIFY(found);
        QCOMPARE(int(found->outcome), int(Keyring::Outcome::refused));
        const QDBusReply<QStringList> names =
            QDBusConnection::sessionBus().interface()->registeredServiceNames();
        QVERIFY(names.value().contains(QStringLiteral("org.freedesktop.secrets")));
    }
};

TAMREL_TEST(SecretKeyringTest)

} // namespace SecretKeyringTestFile
#include "SecretKeyringTest.moc"
