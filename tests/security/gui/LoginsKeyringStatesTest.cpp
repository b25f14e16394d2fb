#include "Answered.h"
#include "FakeSecretService.h"
#include "LoginsOnKeyring.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "security/core/LoginVault.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"

#include <QAbstractButton>
#include <QTest>

namespace LoginsKeyringStatesTestFile {

const QUuid acmeId = testId(1);

// A client's Logins tab on the keyring there is, and its default logins.
struct Tab : LoginsOnKeyring {
    const QList<Credential> logins;
    std::optional<LoginsView> view;
    explicit Tab(const QList<Credential>& logins = Credential::normalized({})) : logins(logins) {
        store.update([this](Database& db) {
            Client client;
            client.id = acmeId;
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 2, 2);
            client.credentials = this->logins;
            db.clients << client;
        });
        keyring.askAgain();
        view.emplace(store, LoginOwner::client, acmeId, clients, lock, clipboard);
        view->resize(760, 900);
        view->show();
    }
    ~Tab() {
        view.reset();
        keyring.askAgain();
    }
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
        // Searches of the service per Try again: a locked database is asked to unlock rather than
        // searched, and with none open there is nothing to search (each search would be a dialog of
        // KeePassXC's that may never show).
        QTest::addColumn<int>("searches");
        QTest::addRow("database locked")
            << "locked"
            << QStringLiteral("Your keyring is locked and wasn't unlocked. Choose Try again to unlock it.")
            << 0;
        QTest::addRow("no database open")
            << "none"
            << QStringLiteral(
                   "Your keyring has nothing open to keep passwords in. Open a keyring or database and "
                   "choose Try again.")
            << 0;
    }
    void aSearchAnsweredWithNothingHidesThePasswordsAndSaysWhy() {
        QFETCH(QString, mode);
        QFETCH(QString, why);
        QFETCH(int, searches);
        FakeSecretService fake(mode);
        QVERIFY(fake.isServing());
        Tab tab;
        LoginsView& view = *tab.view;
        QVERIFY(Answered::settle());

        QVERIFY(view.noticeShown());
        QVERIFY(Shots::findText(&view,
                                QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so "
                                               "passwords are hidden. ") +
                                    why));
        QVERIFY(view.tryAgainButton()->isVisibleTo(&view));
        for (CredentialEditor* editor : view.editors())
            QVERIFY(!editor->passwordField()->isEnabled());
        QCOMPARE(fake.count("SearchItems") + fake.count("Collection.SearchItems"), searches);
        view.tryAgainButton()->click();
        QVERIFY(Answered::settle());
        QVERIFY(view.noticeShown());
        QCOMPARE(fake.count("SearchItems") + fake.count("Collection.SearchItems"), 2 * searches);
        QVERIFY2(!fake.calls().contains("CreateItem"), fake.calls().constData());
    }

    // KeePassXC's unlock dialog closed by its title bar's button: its prompt never completes. The
    // tab waits for the keyring only until the user stops waiting; then it says the keyring is
    // locked and offers Try again, which asks again: unlocked, the passwords show.
    void aPromptNeverCompletedEndsWhenTheUserStopsWaiting() {
        const QList<Credential> logins = Credential::normalized({});
        FakeSecretService fake(QStringLiteral("unanswered"),
                               LoginVault::entriesJson(logins, {{LoginVault::idText(logins.first().id),
                                                                 QStringLiteral("kept")}}));
        QVERIFY(fake.isServing());
        Tab tab(logins);
        LoginsView& view = *tab.view;
        QTRY_VERIFY_WITH_TIMEOUT(view.isWaiting(), busyMachineMs);
        QVERIFY(Shots::findText(&view, QStringLiteral("Waiting for the keyring…")));
        QCOMPARE(fake.count("Prompt"), 1);

        tab.keyring.endWait();
        QTRY_VERIFY_WITH_TIMEOUT(view.noticeShown() && !view.isWaiting(), busyMachineMs);
        QVERIFY(Shots::findText(&view,
                                QStringLiteral("Tamrel Studio couldn't open this client's keyring item, so "
                                               "passwords are hidden. Your keyring is locked and wasn't "
                                               "unlocked. Choose Try again to unlock it.")));
        QVERIFY(view.tryAgainButton()->isVisibleTo(&view));
        QVERIFY(!view.editors().first()->passwordField()->isEnabled());

        view.tryAgainButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!view.noticeShown(), busyMachineMs);
        TRY_VERIFY(tab.clients.hasPassword(acmeId, logins.first().id));
        // The rows are made again once the passwords are read.
        TRY_VERIFY(view.editors().first()->passwordField()->isEnabled());
        QCOMPARE(fake.count("Prompt"), 2);
        QVERIFY2(!fake.calls().contains("CreateItem"), fake.calls().constData());
    }

    // KeePassXC's database unlocked in its own window while the tab shows it locked: its items
    // read Locked to the program it hasn't allowed yet, and nothing was turned down. The banner
    // says the keyring hasn't allowed it yet, never that it didn't allow it, nor does the tab, and
    // no Access Request shows until the user asks; asked and allowed, the admin password is read.
    void aDatabaseOpenedElsewhereWaitsForTheUsersWord() {
        const QList<Credential> logins = Credential::normalized({});
        const std::optional<AdminPasswordRecord> record =
            AdminPasswordRecord::make(QStringLiteral("admin pass"), 1000);
        QVERIFY(record);
        FakeSecretService fake(
            QStringLiteral("awaiting access, allowed"), QStringLiteral("logins-keyring-states.client"),
            {{LoginVault::idText(acmeId),
              LoginVault::entriesJson(logins,
                                      {{LoginVault::idText(logins.first().id), QStringLiteral("kept")}})},
             {QStringLiteral("@logins-keyring-states.admin"), QByteArray()},
             {QStringLiteral("admin-password"), record->toJson()}});
        QVERIFY(fake.isServing());
        Tab tab(logins);
        LoginsView& view = *tab.view;
        QVERIFY(Answered::settle());
        QCOMPARE(
            tab.view->banner()->message(),
            QStringLiteral("The admin password can't be read because a keyring is locked. Unlock it to show "
                           "or copy passwords."));
        const int prompts = fake.count("Prompt");

        fake.openDatabase();
        QTRY_COMPARE_WITH_TIMEOUT(
            tab.view->banner()->message(),
            QStringLiteral("The admin password can't be read because the keyring hasn't "
                           "allowed it yet. Request access to show or copy passwords."),
            busyMachineMs);
        QCOMPARE(tab.view->banner()->button()->text(), QStringLiteral("Request access…"));
        QVERIFY(Answered::settle());
        QVERIFY(!Shots::findText(&view,
                                 QStringLiteral("Tamrel Studio couldn't open this client's keyring item, "
                                                "so passwords are hidden. Your keyring didn't allow Tamrel "
                                                "Studio to read it. Choose Try again to ask again.")));
        QCOMPARE(fake.count("Prompt"), prompts);

        tab.view->banner()->button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            tab.view->banner()->message(),
            QStringLiteral("Passwords are locked. Enter the admin password to show or copy them."),
            busyMachineMs);
        TRY_COMPARE(fake.count("Prompt"), prompts + 1);
    }
};

TAMREL_TEST(LoginsKeyringStatesTest)

} // namespace LoginsKeyringStatesTestFile
#include "LoginsKeyringStatesTest.moc"
