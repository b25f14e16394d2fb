#include "Answered.h"
#include "LoginsOnKeyring.h"
#include "PrivateKeyring.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "security/core/LoginVault.h"
#include "security/core/OwnerLogins.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace LoginsKeyringTestFile {

const QUuid acmeId = testId(1);
const QUuid zenithId = testId(2);

QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The Secret Service calls made on the test's bus, as dbus-monitor sees them.
class SecretCalls {
public:
    SecretCalls() {
        QStringList rules;
        for (const char* face : {"Service", "Collection", "Item", "Prompt"})
            rules << QStringLiteral("type='method_call',interface='org.freedesktop.Secret.%1'")
                         .arg(QLatin1String(face));
        m_monitor.start(QStringLiteral("dbus-monitor"), QStringList{QStringLiteral("--session")} + rules);
    }
    ~SecretCalls() {
        m_monitor.kill();
        m_monitor.waitForFinished();
    }
    // Once the monitor sees calls: a probe of the test's own until it shows.
    bool isWatching() {
        return m_monitor.waitForStarted() &&
               QTest::qWaitFor(
                   [&] {
                       QDBusInterface(QStringLiteral("org.freedesktop.secrets"),
                                      QStringLiteral("/org/freedesktop/secrets"),
                                      QStringLiteral("org.freedesktop.Secret.Service"))
                           .call(QStringLiteral("ReadAlias"), QStringLiteral("probe"));
                       return !calls().isEmpty();
                   },
                   busyMachineMs);
    }
    // The members called, in order ("SearchItems", "Unlock", "Prompt", …).
    QStringList calls() {
        m_seen += QString::fromUtf8(m_monitor.readAllStandardOutput());
        QStringList members;
        for (const QString& line : m_seen.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("method call")) && line.contains(QLatin1String("member=")))
                members << line.section(QStringLiteral("member="), 1).trimmed();
        return members;
    }
    // The calls after the last prompt asked for, but for reading the default collection's alias
    // (how the program sees whether it was unlocked elsewhere) and searches of collections that
    // list what they hold (whether an item is in one that was turned down), which no keyring
    // answers with a prompt.
    QStringList afterLastPrompt() {
        const QStringList all = calls();
        QStringList after = all.mid(all.lastIndexOf(QStringLiteral("Prompt")) + 1);
        after.removeAll(QStringLiteral("ReadAlias"));
        after.removeAll(QStringLiteral("SearchItems"));
        return after;
    }

private:
    QProcess m_monitor;
    QString m_seen;
};

// Two clients with a saved web host password each, their vault and an admin lock on the
// keyring (a throw-away GNOME Keyring, see the script beside this file).
struct Fixture : LoginsOnKeyring {
    QHash<QUuid, QList<Credential>> logins;
    Fixture() {
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "logins-keyring");
        store.update([&](Database& db) {
            for (const auto& [id, name] : {std::pair{acmeId, "Acme"}, std::pair{zenithId, "Zenith"}}) {
                Client client;
                client.id = id;
                client.name = QString::fromLatin1(name);
                client.createdAt = localTime(2026, 2, 2);
                client.credentials = Credential::normalized({});
                logins.insert(id, *client.credentials);
                db.clients << client;
            }
        });
        store.clearUndoHistory();
        lock.setNewRounds(1000);
        lock.setPassword(QStringLiteral("admin pass"));
        lock.lock();
        for (const QUuid& id : {acmeId, zenithId})
            keyring.store(clients.service(), idText(id),
                          clients.label(id == acmeId ? QStringLiteral("Acme") : QStringLiteral("Zenith")),
                          LoginVault::entriesJson(logins.value(id), {{idText(logins.value(id).first().id),
                                                                      QStringLiteral("kept")}}));
    }
    ~Fixture() {
        Answered::settle();
        keyring.askAgain();
        qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
    }
    std::unique_ptr<LoginsView> show(const QUuid& client) {
        auto view = std::make_unique<LoginsView>(store, LoginOwner::client, client, clients, lock, clipboard);
        view->resize(760, 900);
        view->show();
        Answered::settle();
        return view;
    }
};

class LoginsKeyringTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
        Themes::install();
    }
    // Each case starts on an open keyring, whatever the one before left.
    void init() { QCOMPARE(PrivateKeyring::unlockDefaultCollection(), QString()); }

    // The keyring locked, every unlock dialog closed: a save raises one prompt and its row says the
    // keyring is locked; nothing asks again, the quit's hand-over included, until the user tries
    // again (Try again, an admin password typed); then one prompt, and the tab says why the
    // passwords are hidden.
    void aLockedKeyringTurnedDownIsSaidAndNotAskedAgain() {
        Fixture fixture;
        SecretCalls secretCalls;
        QVERIFY(secretCalls.isWatching());
        auto acme = fixture.show(acmeId);
        QVERIFY(!acme->noticeShown());
        const QString error = PrivateKeyring::lockDefaultCollection();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());

        CredentialEditor* mailHost = acme->editors().at(1);
        QTest::keyClicks(mailHost->passwordField()->field(), QStringLiteral("typed"));
        Q_EMIT mailHost->passwordField()->field()->editingFinished();
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), 1);
        QCOMPARE(mailHost->message(),
                 QStringLiteral("The password couldn't be saved because your keyring is locked and wasn't "
                                "unlocked. It hasn't been stored."));
        // The quit hands what a field still holds over again: refused, without a prompt.
        OwnerLogins::saveRefusedAgain(fixture.store, fixture.clients, LoginOwner::client);
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), 1);

        // Another client's tab: its item can't be read, and the tab says why.
        auto zenith = fixture.show(zenithId);
        QVERIFY(zenith->noticeShown());
        const QString notice = QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so "
                                              "passwords are hidden. Your keyring is "
                                              "locked and wasn't unlocked. Choose Try again to unlock it.");
        QVERIFY(Shots::findText(zenith.get(), notice));
        QVERIFY(!zenith->editors().first()->passwordField()->isEnabled());
        QCOMPARE(prompter.prompts(), 1);
        QCOMPARE(secretCalls.afterLastPrompt(), QStringList());

        zenith->tryAgainButton()->click();
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), 2);
        QVERIFY(zenith->noticeShown());
        QVERIFY(Shots::findText(zenith.get(), notice));
        // Turned down again: the tab left and shown again, nothing more is asked of the keyring.
        zenith->hide();
        zenith->show();
        QVERIFY(Answered::settle());
        QCOMPARE(secretCalls.afterLastPrompt(), QStringList());
        QCOMPARE(prompter.prompts(), 2);

        // Unlocking the passwords is the user asking too: one prompt for the admin password's
        // record, and no admin password asked for while the keyring doesn't give it.
        QVERIFY(!Answered::unlockRequested(fixture.lock));
        QCOMPARE(prompter.prompts(), 3);
        QCOMPARE(fixture.dialogs.asked, QStringList());
    }

    // The keyring locked and its unlock prompt turned down, then unlocked outside the program
    // (its master password typed in the keyring's own app): the tab's notice goes and the password
    // shows by itself, with no Try again and no prompt of the program's.
    void aKeyringUnlockedElsewhereShowsThePasswords() {
        Fixture fixture;
        fixture.dialogs.unlockAnswers = {
            {AdminLockDialogs::UnlockChoice::unlock, QStringLiteral("admin pass")}};
        QVERIFY(Answered::unlockRequested(fixture.lock));
        const QString error = PrivateKeyring::lockDefaultCollection();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        PrivateKeyring::DismissingPrompter prompter;
        QVERIFY(prompter.isServing());
        auto acme = fixture.show(acmeId);
        QCOMPARE(prompter.prompts(), 1);
        QVERIFY(acme->noticeShown());
        CredentialEditor* saved = nullptr;
        for (CredentialEditor* editor : acme->editors())
            if (editor->credentialId() == fixture.logins.value(acmeId).first().id)
                saved = editor;
        QVERIFY(saved);
        QVERIFY(!saved->passwordField()->isEnabled());

        QCOMPARE(PrivateKeyring::unlockDefaultCollection(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!acme->noticeShown(), 20000);
        TRY_COMPARE(saved->passwordField()->password(), QStringLiteral("kept"));
        QVERIFY(saved->passwordField()->isEnabled());
        QVERIFY(Answered::settle());
        QCOMPARE(prompter.prompts(), 1);
    }
};

TAMREL_TEST(LoginsKeyringTest)

} // namespace LoginsKeyringTestFile
#include "LoginsKeyringTest.moc"
