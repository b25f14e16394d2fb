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
#include "security/core/OwnerLogins.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockBanner.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"
#include "ui/gui/FitLabel.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace LoginsKeyringStatesTestFile {

const QUuid acmeId = testId(1);

const QString noKeyring =
    QStringLiteral("Tamrel Studio found no keyring on this computer, so passwords are hidden. Start your "
                   "desktop's keyring (GNOME Keyring, KDE Wallet) and try again.");

// The notice's text, empty while it is hidden.
QString notice(const LoginsView& view) {
    if (!view.noticeShown())
        return QString();
    for (const FitLabel* label : view.findChildren<FitLabel*>())
        if (label->isVisibleTo(&view) && label->text().startsWith(QLatin1String("Tamrel Studio ")))
            return label->text();
    return QStringLiteral("(no text)");
}

// A GNOME Keyring daemon of the test's own on its private bus, its login keyring unlocked with
// "test" (made when there is none), as a desktop login starts it; stopped when it goes.
struct GnomeKeyring {
    QProcess daemon;
    bool start() {
        QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings"));
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                      QStringLiteral("--unlock")});
        if (!daemon.waitForStarted())
            return false;
        daemon.write("test");
        daemon.closeWriteChannel();
        return QTest::qWaitFor(FakeSecretService::runs, busyMachineMs);
    }
    bool stop() {
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
        return QTest::qWaitFor([] { return !FakeSecretService::runs(); }, busyMachineMs);
    }
    ~GnomeKeyring() { stop(); }
};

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

    // An owner refused while there is no keyring, or while it has nothing open, reads again as
    // soon as the keyring is heard to change, with no prompt and no Try again: KeePassXC started
    // with its database open, or a database opened in its window, shows the passwords; started
    // with its database locked, the notice says so.
    void aRefusedOwnersNoticeFollowsTheKeyring_data() {
        QTest::addColumn<QString>("before"); // empty: no keyring at all
        QTest::addColumn<QString>("after");  // empty: a database opened in the keyring's window
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then"); // empty: the notice goes
        const QString couldnt = QStringLiteral(
            "Tamrel Studio couldn't open this client's keyring item, so passwords are hidden. ");
        QTest::addRow("started late, its database open") << QString() << "open" << noKeyring << QString();
        QTest::addRow("started late, its database locked")
            << QString() << "locked" << noKeyring
            << couldnt + QStringLiteral("Your keyring is locked and wasn't unlocked. Choose Try again to "
                                        "unlock it.");
        QTest::addRow("a database opened in its window")
            << "search unanswered" << QString()
            << couldnt +
                   QStringLiteral("Your keyring has nothing open to keep passwords in. Open a keyring or "
                                  "database and choose Try again.")
            << QString();
    }
    void aRefusedOwnersNoticeFollowsTheKeyring() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, first);
        QFETCH(QString, then);
        std::optional<FakeSecretService> fake;
        if (!before.isEmpty()) {
            fake.emplace(before);
            QVERIFY(fake->isServing());
        }
        Tab tab;
        LoginsView& view = *tab.view;
        TRY_COMPARE(notice(view), first);
        QVERIFY(!view.editors().first()->passwordField()->isEnabled());
        if (after.isEmpty()) {
            fake->openDatabase();
        } else {
            fake.emplace(after);
            QVERIFY(fake->isServing());
        }
        TRY_COMPARE(notice(view), then);
        QCOMPARE(view.editors().first()->passwordField()->isEnabled(), then.isEmpty());
        QVERIFY(Answered::settle());
        QCOMPARE(fake->count("Prompt"), 0);
    }

    // The same with GNOME Keyring: its daemon started late, or stopped and started again while
    // the program runs. Once it is back the notice goes by itself and the passwords can be typed.
    void aGnomeKeyringBackClearsTheNotice_data() {
        QTest::addColumn<bool>("restarted");
        QTest::addRow("started late") << false;
        QTest::addRow("restarted") << true;
    }
    void aGnomeKeyringBackClearsTheNotice() {
        QFETCH(bool, restarted);
        GnomeKeyring gnome;
        if (restarted) {
            // The program reads the keyring before it goes.
            QVERIFY(gnome.start());
            {
                Tab before;
                QVERIFY(Answered::settle());
                TRY_VERIFY(before.view->editors().first()->passwordField()->isEnabled());
                QCOMPARE(notice(*before.view), QString());
            }
            QVERIFY(gnome.stop());
        }
        Tab tab;
        LoginsView& view = *tab.view;
        TRY_COMPARE(notice(view), noKeyring);
        QVERIFY(gnome.start());
        TRY_COMPARE(notice(view), QString());
        TRY_VERIFY(view.editors().first()->passwordField()->isEnabled());
    }

    // A clearing the keyring asks about ("Delete entry?"), its wait ended by the user or by its
    // bound: the question is left on screen, never withdrawn, and the row says the clearing is still
    // out. Answered later, the keyring's follower tells of it and the row reads what the keyring
    // holds: deleted, no password and no sentence; cancelled, the password it still holds and that
    // it wasn't removed. Nothing is left for the quit to tell as still out.
    void aClearingAnsweredAfterTheWaitIsReadBack_data() {
        QTest::addColumn<bool>("bound"); // else the user stops waiting
        QTest::addColumn<bool>("deleted");
        for (const bool bound : {false, true})
            for (const bool deleted : {true, false})
                QTest::addRow("%s, %s later", bound ? "the wait's bound" : "the user stops waiting",
                              deleted ? "deleted" : "cancelled")
                    << bound << deleted;
    }
    void aClearingAnsweredAfterTheWaitIsReadBack() {
        QFETCH(bool, bound);
        QFETCH(bool, deleted);
        const QList<Credential> logins = Credential::normalized({});
        const QUuid webHost = logins.first().id;
        FakeSecretService fake(
            QStringLiteral("asking, left open"), QStringLiteral("logins-keyring-states.client"),
            {{LoginVault::idText(acmeId),
              LoginVault::entriesJson(logins, {{LoginVault::idText(webHost), QStringLiteral("kept")}})}});
        QVERIFY(fake.isServing());
        const int limit = SecretKeyring::promptWaitLimit();
        if (bound)
            SecretKeyring::setPromptWaitLimit(300);
        const auto restore = qScopeGuard([limit] { SecretKeyring::setPromptWaitLimit(limit); });
        Tab tab(logins);
        LoginsView& view = *tab.view;
        TRY_VERIFY(tab.clients.hasPassword(acmeId, webHost));
        QObject context;
        OwnerLogins::savePassword(tab.store, tab.clients, LoginOwner::client, acmeId, webHost, QString(),
                                  &context, [](std::optional<Vault::Failure>) { return true; });
        QTRY_VERIFY_WITH_TIMEOUT(fake.count("Prompt") > 0, busyMachineMs);
        if (!bound) {
            TRY_VERIFY(view.isWaiting());
            QTest::mouseClick(view.stopWaitingButton(), Qt::LeftButton);
        }
        QVERIFY(Answered::settle());
        CredentialEditor* editor = view.editors().first();
        TRY_COMPARE(editor->message(), QStringLiteral("The password isn't removed from the keyring yet."));
        QVERIFY(tab.clients.hasPassword(acmeId, webHost));
        QCOMPARE(tab.clients.unsaved().size(), 1);
        QVERIFY(tab.clients.refused().isEmpty());

        fake.answerLeftOpen(deleted);
        TRY_VERIFY(fake.calls().contains("AnswerLeftOpen"));
        editor = view.editors().first();
        TRY_COMPARE(editor->message(),
                    deleted ? QString()
                            : QStringLiteral("The password couldn't be removed from the keyring. It is "
                                             "still stored there."));
        TRY_COMPARE(tab.clients.hasPassword(acmeId, webHost), !deleted);
        // The password the keyring still holds is shown as held, its text not read out.
        QCOMPARE(editor->passwordField()->password(), deleted ? QString() : QStringLiteral("••••••••"));
        QVERIFY(Answered::settle());
        QVERIFY(tab.clients.unsaved().isEmpty());
        QCOMPARE(tab.clients.refused().size(), deleted ? 0 : 1);
        QCOMPARE(fake.count("Delete"), 1);
        QCOMPARE(fake.count("Dismiss"), 0);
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
