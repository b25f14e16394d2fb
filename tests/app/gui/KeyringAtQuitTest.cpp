#include "Answered.h"
#include "PrivateKeyring.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/AppQuit.h"
#include "app/gui/Themes.h"
#include "model/core/Json.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "security/gui/LoginsView.h"
#include "store/core/AutoBackup.h"
#include "store/core/Backups.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

// What the quit finds of the keyring's items, on a real GNOME Keyring (see the script beside this
// file) whose collection is locked with its unlock prompt dismissed: a password the keyring
// refused, whichever way the user went on from its row, ends in the keyring or named by the
// quit; an owner leaving the workspace loses no password a copy the program keeps still names,
// and what is left behind in the keyring is named.
namespace KeyringAtQuitTestFile {

const QUuid clientId = testId(1);
const QUuid webHostId = testId(101);
const QUuid earlierId = testId(102);
const QString typed = QStringLiteral("typed-then-refused");
const QString earlier = QStringLiteral("from-an-earlier-run");

// The Secret Service, still answering after a quit's end: every case quits, and the next one
// runs in the same process.
class QuitOutlivingKeyring : public Keyring {
public:
    Found find(const QString& service, const QString& account) override {
        return m_real.find(service, account);
    }
    std::optional<QString> label(const QString& service, const QString& account) override {
        return m_real.label(service, account);
    }
    bool store(const QString& service, const QString& account, const QString& label,
               const QByteArray& data) override {
        return m_real.store(service, account, label, data);
    }
    bool remove(const QString& service, const QString& account) override {
        return m_real.remove(service, account);
    }
    bool relabel(const QString& service, const QString& account, const QString& label) override {
        return m_real.relabel(service, account, label);
    }
    void askAgain() override { m_real.askAgain(); }
    bool isUnlockDeclined() const override { return m_real.isUnlockDeclined(); }

private:
    SecretKeyring m_real;
};

// Locks the collection, as a screen lock does; its unlock prompts are then dismissed at once
// (no prompter runs). Or unlocks it, as the user typing its password does.
void lockKeyring(bool locked) {
    const QString error =
        locked ? PrivateKeyring::lockDefaultCollection() : PrivateKeyring::unlockDefaultCollection();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The client's item, read with the collection unlocked.
Keyring::Found clientItem() {
    lockKeyring(false);
    return Keyring::system().find(LoginVault::clients().service(), LoginVault::idText(clientId));
}

bool itemKept() {
    return clientItem().outcome != Keyring::Outcome::notFound;
}

LoginVault::Passwords held() {
    return LoginVault::readEntries(clientItem().data).value_or(LoginVault::Passwords());
}

QString itemLabel() {
    return Keyring::system()
        .label(LoginVault::clients().service(), LoginVault::idText(clientId))
        .value_or(QString());
}

Client acme() {
    Client client;
    client.id = clientId;
    client.name = QStringLiteral("Acme");
    client.createdAt = localTime(2026, 2, 2);
    Credential webHost = Credential::create(CredentialKind::webHost);
    webHost.id = webHostId;
    Credential mailHost = Credential::create(CredentialKind::mailHost);
    mailHost.id = earlierId;
    client.credentials = QList<Credential>{webHost, mailHost};
    return client;
}

class KeyringAtQuitTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;
    std::optional<FreshDataDir> dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<LoginVaultPurge> purge;
    std::optional<ScriptedLock> scripted;
    std::optional<SensitiveClipboard> clipboard;
    std::unique_ptr<AppQuit> quit;
    QStringList asked;
    QStringList said;
    std::function<void(bool)> answer;
    std::optional<int> finished;
    QuitOutlivingKeyring m_keyring;
    Keyring* m_before = nullptr;
    int m_case = 0;

    std::unique_ptr<LoginsView> showLogins() {
        auto view = std::make_unique<LoginsView>(*store, LoginOwner::client, clientId, LoginVault::clients(),
                                                 scripted->lock, *clipboard);
        view->resize(760, 900);
        view->show();
        Answered::settle();
        return view;
    }

    // The quit to its end, agreeing to every question.
    void quitAnswering(AppQuit::Trigger trigger = AppQuit::Trigger::user) {
        quit->now(trigger);
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (answer)
                    std::exchange(answer, nullptr)(true);
                return finished.has_value();
            },
            busyMachineMs));
    }

    // The client as an earlier run left it: in db.json, its item holding one password.
    void earlierRun() {
        store->update([](Database& db) { db.clients << acme(); });
        store->clearUndoHistory();
        QVERIFY(store->saveNow().ok());
        QVERIFY(Keyring::system().store(
            LoginVault::clients().service(), LoginVault::idText(clientId),
            QStringLiteral("Tamrel Studio – Acme"),
            LoginVault::entriesJson(acme().credentials.value(), {{LoginVault::idText(earlierId), earlier}})));
    }

    // The quit as the program makes it, the user's answers scripted.
    void makeQuit() {
        AppQuit::Steps steps;
        steps.unsavedQuestion = [this](const QString& text, std::function<void(bool)> reply) {
            asked << text;
            answer = std::move(reply);
        };
        steps.finish = [this](int status) { finished = status; };
        steps.say = [this](const QString& line) { said << line; };
        quit = std::make_unique<AppQuit>(std::move(steps));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through the script");
        Themes::install();
        m_before = &Keyring::system();
        Keyring::setSystem(&m_keyring);
    }
    void cleanupTestCase() { Keyring::setSystem(m_before); }
    void init() {
        lockKeyring(false);
        LoginVault::clients().clearCache();
        LoginVault::projects().clearCache();
        dir.emplace();
        store = std::make_unique<Store>(dir->options());
        purge = std::make_unique<LoginVaultPurge>(*store);
        store->setLoginVault(purge.get());
        scripted.emplace();
        // A service of each case's own: no item of another case is in its way.
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE",
                QByteArray("at-quit-") + QByteArray::number(++m_case) + '-' + QTest::currentTestFunction());
        clipboard.emplace();
        asked.clear();
        said.clear();
        answer = nullptr;
        finished.reset();
        makeQuit();
    }
    void cleanup() {
        QVERIFY(Answered::settle());
        quit.reset();
        clipboard.reset();
        scripted.reset();
        store->setLoginVault(nullptr);
        purge.reset();
        store.reset();
        dir.reset();
    }

    // A password typed and Tabbed out of while the keyring is locked and its prompt dismissed:
    // the row says it couldn't be saved. However the user goes on, the row keeps it and the quit
    // either finds it in the keyring or names it as refused.
    void aRefusedPasswordEndsInTheKeyringOrTheQuestion_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("unlockBeforeQuit");
        for (const char* then :
             {"nothing", "tab left and shown again", "another section", "Try again", "typed again"})
            for (const bool unlock : {false, true})
                QTest::addRow("%s, keyring %s at the quit", then, unlock ? "unlocked" : "locked")
                    << QString::fromLatin1(then) << unlock;
    }
    void aRefusedPasswordEndsInTheKeyringOrTheQuestion() {
        QFETCH(QString, then);
        QFETCH(bool, unlockBeforeQuit);
        earlierRun();
        auto view = showLogins();
        // The unlock prompt of the write dismissed: the keyring refuses it.
        lockKeyring(true);
        view->activateWindow();
        VERIFY_ACTIVE(view.get());
        const auto typeInto = [&](CredentialEditor* editor) {
            QLineEdit* field = editor->passwordField()->field();
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, typed);
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(Answered::settle());
        };
        const auto webHost = [&] { return view->editors().first(); };
        QCOMPARE(webHost()->credentialId(), webHostId);
        typeInto(webHost());
        // No prompter answers: the unlock is turned down.
        const QString refusedRow =
            OwnerLogins::unsavedMessage(QStringLiteral("The password"), Keyring::Found::Refusal::locked);
        QCOMPARE(webHost()->message(), refusedRow);

        if (then == QLatin1String("tab left and shown again")) {
            view->hide();
            QVERIFY(Answered::settle());
            view->show();
        } else if (then == QLatin1String("another section")) {
            view.reset();
            QVERIFY(Answered::settle());
            view = showLogins();
        } else if (then == QLatin1String("Try again")) {
            // Shown again once this run's read of the item is gone: the locked item can't be read.
            view->hide();
            QVERIFY(Answered::settle());
            LoginVault::clients().forget(clientId);
            view->show();
            QVERIFY(Answered::settle());
            TRY_VERIFY(view->tryAgainButton()->isVisibleTo(view.get()));
            QTest::mouseClick(view->tryAgainButton(), Qt::LeftButton);
        } else if (then == QLatin1String("typed again")) {
            typeInto(webHost());
        }
        QVERIFY(Answered::settle());
        // The row still has it, and says so.
        QCOMPARE(webHost()->passwordField()->field()->text(), typed);
        QCOMPARE(webHost()->message(), refusedRow);
        QCOMPARE(LoginVault::clients().refused().size(), 1);

        lockKeyring(!unlockBeforeQuit);
        quitAnswering();
        QCOMPARE(*finished, 0);
        if (unlockBeforeQuit) {
            QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char('\n'))));
            QCOMPARE(held().value(LoginVault::idText(webHostId)), typed);
        } else {
            QCOMPARE(asked, QStringList{OwnerLogins::unsavedMessage(
                                OwnerLogins::passwordOf(QStringLiteral("Web host"), QStringLiteral("Acme")),
                                Keyring::Found::Refusal::locked)});
            QVERIFY(!held().contains(LoginVault::idText(webHostId)));
        }
        // Nothing from the earlier run is lost either way.
        QCOMPARE(held().value(LoginVault::idText(earlierId)), earlier);
    }

    // An owner leaves the workspace after this run saved a password of its: a copy the program
    // keeps that names it keeps its item whole; an item only this run's password filled goes once
    // nothing can bring its owner back; what the keyring keeps against that is named at the quit.
    void anOwnerLeavingLosesNoKeptPassword_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("kept");  // the item is in the keyring after the quit
        QTest::addColumn<bool>("named"); // the quit names it as left behind
        for (const bool locked : {false, true}) {
            const char* keyringState = locked ? "locked" : "unlocked";
            QTest::addRow("undo, the redo kept, keyring %s", keyringState)
                << QStringLiteral("undo") << locked << locked << locked;
            QTest::addRow("undo, the redo dropped, keyring %s", keyringState)
                << QStringLiteral("undo and change") << locked << locked << locked;
            QTest::addRow("import, keyring %s", keyringState)
                << QStringLiteral("import") << locked << true << false;
            QTest::addRow("import of a client new this run, keyring %s", keyringState)
                << QStringLiteral("new, import") << locked << true << false;
            QTest::addRow("restore, keyring %s", keyringState)
                << QStringLiteral("restore") << locked << true << false;
            QTest::addRow("restore past a client added today, keyring %s", keyringState)
                << QStringLiteral("new, restore") << locked << true << false;
            QTest::addRow("purge, keyring %s", keyringState)
                << QStringLiteral("purge") << locked << locked << locked;
        }
    }
    void anOwnerLeavingLosesNoKeptPassword() {
        QFETCH(QString, how);
        QFETCH(bool, locked);
        QFETCH(bool, kept);
        QFETCH(bool, named);
        const bool undone = how.startsWith(QLatin1String("undo"));
        const bool fresh = undone || how.startsWith(QLatin1String("new, "));
        how.remove(QStringLiteral("new, "));
        // An undone client is new this run, as is a "new" one; the others come from an earlier one.
        if (fresh) {
            store->clearUndoHistory();
            store->update([](Database& db) { db.clients << acme(); });
        } else {
            earlierRun();
        }
        QObject context;
        OwnerLogins::savePassword(*store, LoginVault::clients(), LoginOwner::client, clientId, webHostId,
                                  typed, &context,
                                  [](std::optional<Vault::Failure> failure) { return !failure; });
        QVERIFY(Answered::settle());
        QCOMPARE(held().value(LoginVault::idText(webHostId)), typed);
        QVERIFY(store->saveNow().ok());
        QCOMPARE(held().size(), fresh ? 1 : 2);

        if (undone) {
            store->undo();
            QVERIFY(store->canRedo());
            lockKeyring(locked);
            if (how == QLatin1String("undo and change")) {
                store->update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
                QVERIFY(store->saveNow().ok());
                QVERIFY(!store->canRedo());
            }
        } else if (how == QLatin1String("import")) {
            QVERIFY(Backups::replaceData(*store, Database(), std::nullopt));
        } else if (how == QLatin1String("restore")) {
            const QString backups = AutoBackup::makeFolder(store->folder());
            const QString path = backups + QStringLiteral("/VedoveRevuze-auto-2020-01-01.json");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(Json::encode(Database()));
            file.close();
            AutoBackup backup;
            backup.url = path;
            QVERIFY(Backups::restore(*store, backup));
        } else if (how == QLatin1String("purge")) {
            Bin::binClient(*store, clientId);
            lockKeyring(locked);
            Bin::emptyBin(*store);
        }
        lockKeyring(locked);
        QVERIFY(Answered::settle());
        QVERIFY(!store->db().clients.byId(clientId));

        quitAnswering();
        QCOMPARE(itemKept(), kept);
        if (kept && !undone) {
            // Whole: importing the kept copy brings the client back with its passwords.
            if (!fresh)
                QCOMPARE(held().value(LoginVault::idText(earlierId)), earlier);
            if (how != QLatin1String("purge"))
                QCOMPARE(held().value(LoginVault::idText(webHostId)), typed);
        }
        const QString leftBehind = QStringLiteral("The keyring still holds the passwords of Acme, which no "
                                                  "longer exists, as “Tamrel Studio – Acme”.");
        QCOMPARE(asked.join(QLatin1Char('\n')).contains(leftBehind), named);
        if (how == QLatin1String("purge") && locked)
            QCOMPARE(store->lastError().value_or(QString()),
                     LoginVaultPurge::keptMessage(LoginOwner::client, QStringLiteral("Acme")));
    }

    // An item the quit left behind (the keyring locked) is named again at each later quit that
    // can't remove it, and goes at the first one the keyring lets it.
    void anItemLeftBehindGoesAtALaterRunsQuit() {
        store->clearUndoHistory();
        store->update([](Database& db) { db.clients << acme(); });
        QObject context;
        OwnerLogins::savePassword(*store, LoginVault::clients(), LoginOwner::client, clientId, webHostId,
                                  typed, &context, [](std::optional<Vault::Failure>) { return true; });
        QVERIFY(Answered::settle());
        store->undo();
        lockKeyring(true);
        quitAnswering();
        QVERIFY(itemKept());
        const auto nextRun = [&] {
            quit.reset();
            store->setLoginVault(nullptr);
            purge.reset();
            store.reset();
            LoginVault::clients().clearCache();
            store = std::make_unique<Store>(dir->options());
            purge = std::make_unique<LoginVaultPurge>(*store);
            store->setLoginVault(purge.get());
            finished.reset();
            asked.clear();
            makeQuit();
        };
        for (const bool unlocked : {false, true}) {
            nextRun();
            lockKeyring(!unlocked);
            quitAnswering();
            QCOMPARE(itemKept(), !unlocked);
            QCOMPARE(asked.join(QLatin1Char('\n')).contains(QStringLiteral("a deleted client")), !unlocked);
            QCOMPARE(QFile::exists(LoginVaultPurge::leftBehindNote(store->folder())), !unlocked);
        }
    }

    // A client renamed while the keyring is locked, its Logins tab never visited: once the
    // keyring is unlocked, the quit gives its item the new name.
    void aNameTheLockedKeyringRefusedReachesTheItemByTheQuit() {
        earlierRun();
        lockKeyring(true);
        store->update(
            [](Database& db) { db.clients.editById(clientId)->name = QStringLiteral("Acme Studio"); });
        QVERIFY(Answered::settle());
        QCOMPARE(itemLabel(), QStringLiteral("Tamrel Studio – Acme"));
        lockKeyring(false);
        quitAnswering();
        QCOMPARE(itemLabel(), QStringLiteral("Tamrel Studio – Acme Studio"));
        QCOMPARE(held().value(LoginVault::idText(earlierId)), earlier);
        QVERIFY(asked.isEmpty());
    }

    // A termination says it on standard error instead, and ends as a failure; one that comes
    // while the user's quit asks about it ends the quit too, without the answer.
    void aTerminationNamesAnUndoneOwnersItemLeftBehind_data() {
        QTest::addColumn<bool>("whileAsking");
        QTest::newRow("a termination") << false;
        QTest::newRow("a termination while the user's quit asks") << true;
    }
    void aTerminationNamesAnUndoneOwnersItemLeftBehind() {
        QFETCH(bool, whileAsking);
        store->clearUndoHistory();
        store->update([](Database& db) { db.clients << acme(); });
        QObject context;
        OwnerLogins::savePassword(*store, LoginVault::clients(), LoginOwner::client, clientId, webHostId,
                                  typed, &context, [](std::optional<Vault::Failure>) { return true; });
        QVERIFY(Answered::settle());
        store->undo();
        lockKeyring(true);
        if (whileAsking) {
            quit->now();
            TRY_VERIFY(answer);
            QVERIFY(!finished);
            quit->now(AppQuit::Trigger::signal);
        } else {
            quitAnswering(AppQuit::Trigger::signal);
        }
        TRY_COMPARE(finished, std::optional(AppQuit::forcedExitStatus));
        QCOMPARE(said, QStringList{QStringLiteral("The keyring still holds the passwords of Acme, which no "
                                                  "longer exists, as “Tamrel Studio – Acme”.")});
        QVERIFY(itemKept());
    }
};

TAMREL_TEST(KeyringAtQuitTest)

} // namespace KeyringAtQuitTestFile
#include "KeyringAtQuitTest.moc"
