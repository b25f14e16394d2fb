#include "Answered.h"
#include "PrivateKeyring.h"
#include "TestSupport.h"

#include "app/gui/AppQuit.h"
#include "app/gui/MainWindow.h"
#include "clients/gui/ClientDetailView.h"
#include "model/core/Json.h"
#include "nav/core/NavModel.h"
#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/SecretKeyring.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"
#include "store/core/Store.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

// A password typed into a client's Logins tab and quit on at once, from the menu, by closing the
// window or by a termination signal, with the admin lock closed or open, on a real GNOME Keyring
// (see the script beside this file): the keyring holds it once the program has ended, or the quit
// said it didn't. Each case runs the whole window in a child process of its own, as the program
// runs, and is read back from the keyring after the child ended.
namespace QuitKeepsPasswordsTestFile {

const char* const childVariable = "TAMREL_QUIT_CHILD";
const char* const goVariable = "TAMREL_QUIT_GO";
// Set: the keyring has as long as it needs, within the wait below, to take what was typed, so a
// busy machine's slow answer doesn't bring the quit's question.
const char* const patientVariable = "TAMREL_QUIT_PATIENT";
constexpr int patientMs = 10000;
const QUuid clientId = testId(7);
const QString typed = QStringLiteral("typed-before-quit-1");

QString account() {
    return clientId.toString(QUuid::WithoutBraces).toUpper();
}

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Run {
    int exitCode = -1;
    QByteArray said;
};

class QuitKeepsPasswordsTest : public QObject {
    Q_OBJECT

    // Runs the child for `how` ("menu", "close" or "signal", then ",open" or ",closed") on the
    // keyring service `service`; `beforeGo` runs once the child has the tab open, before it types.
    Run runChild(const QString& how, const QString& service, const std::function<void()>& beforeGo = {},
                 bool patient = false) {
        QTemporaryDir data;
        QTemporaryDir home;
        const QString go = home.filePath(QStringLiteral("go"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), how);
        environment.insert(QString::fromLatin1(goVariable), go);
        if (patient)
            environment.insert(QString::fromLatin1(patientVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"), service);
        environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), data.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(environment);
        // What it says on standard error is read with its own lines.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("QuitKeepsPasswordsTest"), QStringLiteral("child")});
        Run run;
        if (!child.waitForStarted())
            return run;
        // The prompter's calls come to this thread's event loop: it runs while the child works.
        const auto until = [&](const char* line, int ms) {
            return QTest::qWaitFor(
                [&] {
                    run.said += child.readAllStandardOutput();
                    return run.said.contains(line) || child.state() == QProcess::NotRunning;
                },
                ms);
        };
        if (!until("ready", 60000))
            return run;
        if (beforeGo)
            beforeGo();
        QFile goFile(go);
        if (!goFile.open(QIODevice::WriteOnly))
            return run;
        if (!until("triggered", 20000))
            return run;
        const bool ended = QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 20000);
        run.said += child.readAllStandardOutput();
        if (!ended) {
            child.kill();
            child.waitForFinished();
            return run;
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        return run;
    }

    static LoginVault::Passwords kept(const QString& service) {
        SecretKeyring keyring;
        const Keyring::Found found = keyring.find(service + QStringLiteral(".client"), account());
        return LoginVault::readEntries(found.data).value_or(LoginVault::Passwords());
    }

private Q_SLOTS:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet(childVariable))
            QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
    }

    void typedPasswordIsKept_data() {
        QTest::addColumn<QString>("how");
        for (const char* trigger : {"menu", "close", "signal"})
            for (const char* lock : {"closed", "open"})
                QTest::addRow("%s, lock %s", trigger, lock)
                    << QStringLiteral("%1,%2").arg(QLatin1String(trigger), QLatin1String(lock));
    }
    void typedPasswordIsKept() {
        QFETCH(QString, how);
        const QString service =
            QStringLiteral("quit-") + QString(how).replace(QLatin1Char(','), QLatin1Char('-'));
        const Run run = runChild(how, service, {}, true);
        QVERIFY2(run.exitCode == 0, run.said.constData());
        QVERIFY2(run.said.contains("ended"), run.said.constData());
        QVERIFY2(!run.said.contains("asked"), run.said.constData());
        QVERIFY2(kept(service).values().contains(typed), run.said.constData());
    }

    // Last: the collection stays locked, its unlock prompt left open (or, with no prompter,
    // dismissed at once, so the save is refused, within the patient wait, before the question).
    // The menu's quit asks before giving the password up; a termination goes without asking;
    // neither waits on the prompt, which never completes: the child ends all the same.
    void aPasswordTheKeyringCantTakeIsAskedAbout_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("promptOpen");
        QTest::addColumn<QString>("question"); // none: not asked
        QTest::addColumn<QByteArray>("line");  // said on standard error; none: nothing
        QTest::addColumn<int>("status");
        const QString waiting = QStringLiteral("The password of “Mail host” for Acme isn't saved yet.");
        const QString refused = QStringLiteral("The password of “Mail host” for Acme couldn't be saved because "
                                               "your keyring is locked and wasn't unlocked.");
        // The admin password is set while the collection is still open: first.
        QTest::newRow("menu, lock open")
            << QStringLiteral("menu,open") << true << waiting << QByteArray() << 0;
        QTest::newRow("menu, lock closed")
            << QStringLiteral("menu,closed") << true << waiting << QByteArray() << 0;
        QTest::newRow("close, prompt dismissed")
            << QStringLiteral("close,closed") << false << refused << QByteArray() << 0;
        QTest::newRow("signal, lock closed")
            << QStringLiteral("signal,closed") << true << QString()
            << QByteArray(
                   "Tamrel Studio: The password of “Mail host” for Acme isn't saved: the keyring hadn't "
                   "taken it when the program was ended.\n")
            << 1;
    }
    void aPasswordTheKeyringCantTakeIsAskedAbout() {
        QFETCH(QString, how);
        QFETCH(bool, promptOpen);
        QFETCH(QString, question);
        QFETCH(QByteArray, line);
        QFETCH(int, status);
        std::optional<PrivateKeyring::SilentPrompter> prompter;
        if (promptOpen)
            QVERIFY(prompter.emplace().isServing());
        const auto lockCollection = [] {
            const QString error = PrivateKeyring::lockDefaultCollection();
            QVERIFY2(error.isEmpty(), qPrintable(error));
        };
        // A service of its own: an item another row left can't make the tab's first read prompt.
        const Run run = runChild(
            how, QStringLiteral("locked-") + QString(how).replace(QLatin1Char(','), QLatin1Char('-')),
            lockCollection, !promptOpen);
        QVERIFY2(run.exitCode == status, run.said.constData());
        if (line.isEmpty())
            QVERIFY2(!run.said.contains("Tamrel Studio: "), run.said.constData());
        else
            QVERIFY2(run.said.contains(line), run.said.constData());
        QVERIFY2(run.said.contains("ended"), run.said.constData());
        if (question.isEmpty())
            QVERIFY2(!run.said.contains("asked"), run.said.constData());
        else
            QVERIFY2(run.said.contains("asked: " + question.toUtf8()), run.said.constData());
    }

    // The program in a child process: a client's Logins tab, a password typed into Mail host's
    // field and left there, then the quit the parent asked for. The keyring is the real one.
    void child() {
        const QString how = qEnvironmentVariable(childVariable);
        if (how.isEmpty())
            QSKIP("the child of the cases above");
        // Signals as the program takes them.
        AppQuit::catchTerminations();
        Keyring::setSystem(nullptr);
        AdminLock& lock = AdminLock::shared();
        // As the program wires it: texts are kept only while the lock is open.
        const auto keepTexts = [&lock] { LoginVault::clients().setKeepsTexts(lock.isUnlocked()); };
        QObject::connect(&lock, &AdminLock::changed, &lock, keepTexts);
        if (how.endsWith(QLatin1String(",open"))) {
            lock.setNewRounds(1000);
            QVERIFY(lock.setPassword(QStringLiteral("admin pass")));
            QVERIFY(lock.unlock(QStringLiteral("admin pass")));
        }
        keepTexts();
        // The user at the quit's question, if it comes: what it says is noted, then "Quit Anyway".
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == QStringLiteral("Quit Anyway")) {
                            say("asked: " + box->text().toUtf8());
                            button->click();
                            return;
                        }
        });
        answering.start(50);

        StoreOptions options;
        options.folder = qEnvironmentVariable("BRINDLEPAD_DATA_DIR");
        Store store(options);
        store.update([](Database& db) {
            Client client;
            client.id = clientId;
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 2, 2);
            db.clients << client;
        });
        LoginVaultPurge purge(store);
        store.setLoginVault(&purge);
        AppQuit::Steps steps;
        if (qEnvironmentVariableIsSet(patientVariable))
            steps.keyringWaitMs = patientMs;
        AppQuit quit(steps);
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        window.nav().navigate(Route::client(clientId));
        TRY_VERIFY(window.findChild<ClientDetailView*>());
        window.findChild<ClientDetailView*>()->tabBar()->button(int(ClientTab::logins))->click();
        TRY_VERIFY(window.findChild<LoginsView*>());
        QVERIFY(Answered::settle());
        LoginsView* tab = window.findChild<LoginsView*>();
        QLineEdit* field = tab->editors().at(1)->passwordField()->field();
        QVERIFY(field->isEnabled());
        field->setFocus();
        say("ready");
        const QString go = qEnvironmentVariable(goVariable);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(go), 60000);
        // Typed, then quit at once: nothing else comes between (a keyring call typing may start
        // could otherwise take the field away and save the password before the quit).
        QTest::keyClicks(field, typed);
        say("triggered");
        // From the event loop, as a key press or the signal's notifier comes.
        QTimer::singleShot(0, &window, [&] {
            if (how.startsWith(QLatin1String("menu")))
                window.command(QStringLiteral("quit"))->trigger();
            else if (how.startsWith(QLatin1String("close")))
                window.close();
            else
                ::raise(SIGTERM);
        });
        const int status = QCoreApplication::exec();
        say("ended");
        std::exit(status);
    }
};

TAMREL_TEST(QuitKeepsPasswordsTest)

} // namespace QuitKeepsPasswordsTestFile
#include "QuitKeepsPasswordsTest.moc"
