#include "Answered.h"
#include "ScriptedLockDialogs.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "app/gui/AppQuit.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "nav/core/NavModel.h"
#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/OffThread.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTest>

// The keyring and the hash answer late: whatever the user does meanwhile (another tab, another
// section, the page closed, the client deleted and brought back, the idle lock, quitting), the
// late answer reaches nothing that is gone, loses no login and shows no password while locked.
// Runs under valgrind (KeyringLateAnswersTest.sh), so a read of freed memory fails it.
namespace KeyringLateAnswersTestFile {

const QUuid clientId = testId(1);
const QUuid keptLogin = testId(101);
const QString keptPassword = QStringLiteral("kept-pass-1");
const QString typedPassword = QStringLiteral("typed-pass-2");
const QString adminPassword = QStringLiteral("admin pass");

enum class Out { read, write, hash };
enum class Then { otherTab, otherSection, closePage, deleteAndUndo, idleLock, quit };

FakeKeyring& keyring() {
    return static_cast<FakeKeyring&>(Keyring::system());
}

QString account() {
    return clientId.toString(QUuid::WithoutBraces).toUpper();
}

LoginVault::Passwords saved() {
    const FakeKeyring::Item item = keyring().items().value({LoginVault::clients().service(), account()});
    return LoginVault::readEntries(item.data).value_or(LoginVault::Passwords());
}

class KeyringLateAnswersTest : public QObject {
    Q_OBJECT
    ScriptedLockDialogs dialogs;
    std::optional<FreshDataDir> dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<AppQuit> quit;

    // The quit's last step only hides the window here; a password the held keyring can't take
    // in the quit's second is given up, as the user may choose. A new one for each quit.
    void makeQuit() {
        quit.reset();
        quit = std::make_unique<AppQuit>(AppQuit::Steps{
            .unsavedQuestion = [](const QString&, std::function<void(bool)> answer) { answer(true); },
            .finish = [this](int) { window->hide(); }});
    }

    AdminLock& lock() { return AdminLock::shared(); }

    ClientDetailView* clientPage() { return window->findChild<ClientDetailView*>(); }
    LoginsView* loginsTab() { return window->findChild<LoginsView*>(); }

    void openLogins() {
        window->nav().navigate(Route::client(clientId));
        TRY_VERIFY(clientPage());
        clientPage()->tabBar()->button(int(ClientTab::logins))->click();
        TRY_VERIFY(loginsTab());
    }

    static Credential keptWebHost() {
        Credential webHost = Credential::create(CredentialKind::webHost);
        webHost.id = keptLogin;
        webHost.name = QStringLiteral("Krystal");
        return webHost;
    }

private Q_SLOTS:
    // One window for every row (each row under valgrind costs a window made otherwise).
    void initTestCase() {
        Themes::install();
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "late-answers");
        lock().setDialogs(dialogs);
        // Under valgrind a hash at the program's rounds takes many seconds.
        lock().setNewRounds(1000);
        dir.emplace();
        store = std::make_unique<Store>(dir->options());
        store->update([&](Database& db) {
            Client client;
            client.id = clientId;
            client.name = QStringLiteral("Acme");
            client.createdAt = localTime(2026, 2, 2);
            db.clients << client;
        });
        window = std::make_unique<MainWindow>(*store);
        makeQuit();
    }
    void cleanupTestCase() {
        quit.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Answered::settle();
        store.reset();
        dir.reset();
        lock().setDialogs(*new SilentAdminLockDialogs);
        lock().setNewRounds(AdminPasswordRecord::writtenRounds);
        qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
    }
    void init() {
        keyring() = FakeKeyring();
        dialogs = ScriptedLockDialogs();
        LoginVault::clients().clearCache();
        LoginVault::clients().setKeepsTexts(true);
        lock().lock();
        QVERIFY(lock().setPassword(adminPassword));
        keyring().put({LoginVault::clients().service(), account()},
                      {QString(), LoginVault::entriesJson(
                                      {keptWebHost()},
                                      {{keptLogin.toString(QUuid::WithoutBraces).toUpper(), keptPassword}})});
        store->update([&](Database& db) {
            db.clients.editById(clientId)->credentials = QList<Credential>{keptWebHost()};
            return true;
        });
        store->clearUndoHistory();
        window->content()->sidebar()->row(SidebarItem::clients)->click();
        window->show();
        VERIFY_EXPOSED(window.get());
    }
    void cleanup() {
        keyring().release();
        OffThread::release(OffThread::Lane::hashing);
        OffThread::resumeAnswering();
        Answered::settle();
        window->content()->sidebar()->row(SidebarItem::clients)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Answered::settle();
        lock().setMinuteLength(std::chrono::minutes(1));
        lock().lock();
    }

    void lateAnswersReachNothingGone_data() {
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("then");
        const std::pair<const char*, Out> outs[] = {
            {"read", Out::read}, {"write", Out::write}, {"hash", Out::hash}};
        const std::pair<const char*, Then> thens[] = {
            {"another tab", Then::otherTab},  {"another section", Then::otherSection},
            {"page closed", Then::closePage}, {"client deleted and undone", Then::deleteAndUndo},
            {"idle lock", Then::idleLock},    {"quit", Then::quit}};
        for (const auto& [outName, out] : outs)
            for (const auto& [thenName, then] : thens)
                QTest::addRow("%s out, %s", outName, thenName) << int(out) << int(then);
    }
    void lateAnswersReachNothingGone() {
        QFETCH(int, out);
        QFETCH(int, then);
        QString typedId;

        // Something goes out to the keyring or the hash and is held there.
        switch (Out(out)) {
        case Out::read:
            QVERIFY(lock().unlock(adminPassword));
            keyring().hold();
            openLogins();
            TRY_VERIFY(keyring().heldCalls() > 0);
            TRY_VERIFY(loginsTab()->isWaiting());
            break;
        case Out::write: {
            QVERIFY(lock().unlock(adminPassword));
            openLogins();
            QVERIFY(Answered::settle());
            CredentialEditor* mailHost = loginsTab()->editors().at(1);
            typedId = mailHost->credentialId().toString(QUuid::WithoutBraces).toUpper();
            QLineEdit* field = mailHost->passwordField()->field();
            field->setFocus();
            QTest::keyClicks(field, typedPassword);
            keyring().hold();
            Q_EMIT field->editingFinished();
            TRY_VERIFY(keyring().heldCalls() > 0);
            break;
        }
        case Out::hash: {
            openLogins();
            QVERIFY(Answered::settle());
            LockedPasswordField* kept = loginsTab()->editors().first()->passwordField();
            QVERIFY(kept->isMasked());
            dialogs.unlockAnswers = {{AdminLockDialogs::UnlockChoice::unlock, adminPassword}};
            OffThread::hold(OffThread::Lane::hashing);
            kept->unlockButton()->click();
            TRY_COMPARE(dialogs.worked.size(), 1);
            break;
        }
        }

        // The user goes on meanwhile.
        switch (Then(then)) {
        case Then::otherTab:
            clientPage()->tabBar()->button(int(ClientTab::notes))->click();
            break;
        case Then::otherSection:
            window->content()->sidebar()->row(SidebarItem::invoices)->click();
            break;
        case Then::closePage:
            window->nav().pop();
            break;
        case Then::deleteAndUndo:
            Bin::binClient(*store, clientId);
            QTest::qWait(20);
            store->undo();
            break;
        case Then::idleLock:
            lock().setMinuteLength(std::chrono::milliseconds(1));
            lock().scheduleLock();
            TRY_VERIFY(!lock().isLockArmed());
            QVERIFY(!lock().isUnlocked());
            break;
        case Then::quit:
            window->close();
            // The quit gives the keyring its second, then closes.
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
            OffThread::stopAnswering();
            makeQuit(); // the next row's quit starts afresh
            break;
        }
        // Deletions the clicks posted run before the answer comes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);

        keyring().release();
        OffThread::release(OffThread::Lane::hashing);
        QVERIFY(Answered::settle());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);

        // No login is lost; a password typed before is saved even though its screen went.
        const LoginVault::Passwords kept = saved();
        QCOMPARE(kept.value(keptLogin.toString(QUuid::WithoutBraces).toUpper()), keptPassword);
        // A quit ends a write still waiting on the keyring's prompt, refused (the user was asked
        // and chose to quit), as the Secret Service's adapter does; nothing else stops it.
        if (Out(out) == Out::write)
            QCOMPARE(kept.value(typedId), Then(then) == Then::quit ? QString() : typedPassword);
        // A lock (or a quit) that came while the unlock was out wins.
        if (Out(out) == Out::hash && (Then(then) == Then::idleLock || Then(then) == Then::quit))
            QVERIFY(!lock().isUnlocked());
        // Nothing shows a password while locked.
        if (!lock().isUnlocked())
            for (LockedPasswordField* field : window->findChildren<LockedPasswordField*>()) {
                QVERIFY(!field->isRevealed());
                QVERIFY(
                    !(field->field()->isVisibleTo(window.get()) && field->field()->text() == keptPassword));
            }
        // The workspace still holds the client and its login.
        QVERIFY(store->db().clients.byId(clientId));
    }
};

TAMREL_TEST(KeyringLateAnswersTest)

} // namespace KeyringLateAnswersTestFile
#include "KeyringLateAnswersTest.moc"
