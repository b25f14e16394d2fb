#include "Answered.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "security/core/LoginVault.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace LoginsKeyringStatesTestFile {

const QUuid acmeId = testId(1);

bool secretServiceRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.secrets"));
}

// A KeePassXC-like Secret Service in one of its states; the calls it took, one a line.
class FakeService {
public:
    explicit FakeService(const QString& mode) {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {qEnvironmentVariable("TAMREL_FAKE_SECRET_SERVICE"), mode});
    }
    ~FakeService() {
        m_process.kill();
        m_process.waitForFinished();
        if (!QTest::qWaitFor([] { return !secretServiceRuns(); }, 10000))
            qWarning("the fake Secret Service kept its name");
    }
    bool isServing() {
        return QTest::qWaitFor(
                   [&] { return calls().contains("serving") || m_process.state() == QProcess::NotRunning; },
                   10000) &&
               secretServiceRuns();
    }
    QByteArray calls() {
        m_calls += m_process.readAllStandardOutput();
        return m_calls;
    }

private:
    QProcess m_process;
    QByteArray m_calls;
};

class LoginsKeyringStatesTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("TAMREL_FAKE_SECRET_SERVICE"), "run through the script");
        Themes::install();
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "logins-keyring-states");
    }

    // A locked KeePassXC database answers the tab's search with nothing once its unlock dialog
    // was closed, and with no database open there is no collection at all: the rows never show
    // empty as if nothing were saved; the tab says why the passwords are hidden and offers Try
    // again, and nothing typed can be written over the item.
    void aSearchAnsweredWithNothingHidesThePasswordsAndSaysWhy_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("why");
        QTest::addRow("database locked")
            << "locked"
            << QStringLiteral("Your keyring is locked and wasn't unlocked. Choose Try again to unlock it.");
        QTest::addRow("no database open")
            << "none" << QStringLiteral("Try again, and unlock your keyring if your desktop asks.");
    }
    void aSearchAnsweredWithNothingHidesThePasswordsAndSaysWhy() {
        QFETCH(QString, mode);
        QFETCH(QString, why);
        FakeService fake(mode);
        QVERIFY(fake.isServing());
        FreshDataDir dir;
        Store store(dir.options());
        store.update([](Database& db) {
            Client client;
            client.id = acmeId;
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 2, 2);
            client.credentials = Credential::normalized({});
            db.clients << client;
        });
        SecretKeyring keyring;
        keyring.askAgain();
        ScriptedLockDialogs dialogs;
        AdminLock lock(keyring, dialogs);
        SensitiveClipboard clipboard;
        LoginVault clients(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                           QStringLiteral("Unnamed client"), &keyring);
        LoginsView view(store, LoginOwner::client, acmeId, clients, lock, clipboard);
        view.resize(760, 900);
        view.show();
        QVERIFY(Answered::settle());

        QVERIFY(view.noticeShown());
        QVERIFY(Shots::findText(&view,
                                QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so "
                                               "passwords are hidden. ") +
                                    why));
        QVERIFY(view.tryAgainButton()->isVisibleTo(&view));
        for (CredentialEditor* editor : view.editors())
            QVERIFY(!editor->passwordField()->isEnabled());
        view.tryAgainButton()->click();
        QVERIFY(Answered::settle());
        QVERIFY(view.noticeShown());
        QVERIFY2(!fake.calls().contains("CreateItem"), fake.calls().constData());
        keyring.askAgain();
    }
};

TAMREL_TEST(LoginsKeyringStatesTest)

} // namespace LoginsKeyringStatesTestFile
#include "LoginsKeyringStatesTest.moc"
