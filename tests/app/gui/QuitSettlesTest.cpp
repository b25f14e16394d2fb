#include "Answered.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "app/gui/AppQuit.h"
#include "model/core/Json.h"
#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OffThread.h"
#include "security/core/OwnerLogins.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/CredentialEditor.h"
#include "security/gui/LockedPasswordField.h"
#include "store/core/AutoBackup.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

#include <unistd.h>

// The quit between its save and its end, on the fake keyring: what it waits for, what it asks,
// and that nothing it starts can stick, ask on a termination or outlive its question.
namespace QuitSettlesTestFile {

const QUuid clientId = testId(1);
const QUuid mailHostId = testId(101);
const QString typed = QStringLiteral("typed-pass-1");

FakeKeyring& keyring() {
    return static_cast<FakeKeyring&>(Keyring::system());
}

bool keyringHoldsItem(const QUuid& owner) {
    return keyring().items().contains(
        {LoginVault::clients().service(), owner.toString(QUuid::WithoutBraces).toUpper()});
}

QMessageBox* shownQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

Database decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Json::decode<Database>(file.readAll());
}

// A keyring that notes when it is told to start no more prompts.
class PromptingKeyring : public FakeKeyring {
public:
    void stopPrompting() override { ++stops; }
    std::atomic<int> stops{0};
};

// A locked keyring whose unlock prompt the user turned down: its items can't be read or
// written, and nothing prompts again until someone asks again (each time counted).
class DecliningKeyring : public FakeKeyring {
public:
    DecliningKeyring() { setLocked(true); }
    void askAgain() override {
        ++asksAgain;
        declined = false;
    }
    bool isUnlockDeclined() const override { return declined; }
    std::atomic<bool> declined{true};
    std::atomic<int> asksAgain{0};
};

bool anyDialogShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible())
            return true;
    return false;
}

class QuitSettlesTest : public QObject {
    Q_OBJECT
    std::optional<FreshDataDir> dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<QObject> context;
    // What the quit's last step saw when it came; none while it hasn't.
    struct Finished {
        bool itemInKeyring = false;
        bool dialogShown = false;
        bool canUndo = false;
        int status = -1;
    };
    std::optional<Finished> finished;
    QStringList asked;
    std::function<void(bool)> answer;
    // What the quit said on standard error.
    QStringList said;
    std::unique_ptr<AppQuit> quit;

    // The quit as the program makes it, with the user's answers scripted unless `ownQuestion`,
    // and a last step that notes what it saw.
    void makeQuit(bool ownQuestion = false, AppQuit::SaveFailureQuestion failureQuestion = {}) {
        quit.reset();
        AppQuit::Steps steps;
        if (!ownQuestion)
            steps.unsavedQuestion = [this](const QString& text, std::function<void(bool)> reply) {
                asked << text;
                answer = std::move(reply);
            };
        steps.saveFailureQuestion = std::move(failureQuestion);
        steps.finish = [this](int status) {
            finished = Finished{keyringHoldsItem(clientId), anyDialogShown(), store->canUndo(), status};
        };
        steps.say = [this](const QString& line) { said << line; };
        quit = std::make_unique<AppQuit>(std::move(steps));
    }

    Credential mailHost() const {
        Credential login = Credential::create(CredentialKind::mailHost);
        login.id = mailHostId;
        return login;
    }

    // A client with a Mail host login.
    void addClient(const QUuid& id, const QString& name) {
        store->update([&](Database& db) {
            Client client;
            client.id = id;
            client.name = name;
            client.createdAt = localTime(2026, 2, 2);
            client.credentials = {mailHost()};
            db.clients << client;
        });
    }

    // A password typed into Mail host and handed to the keyring, as leaving its field does.
    void save(const QString& password = typed) {
        OwnerLogins::savePassword(*store, LoginVault::clients(), LoginOwner::client, clientId, mailHostId,
                                  password, context.get(),
                                  [](std::optional<Vault::Failure>) { return true; });
    }

    // A client "Undone" added with a saved password, then undone: a redo can still bring it back.
    QUuid undoneClientWithAPassword() {
        const QUuid undone = testId(2);
        store->checkpoint();
        addClient(undone, QStringLiteral("Undone"));
        store->checkpoint();
        if (LoginVault::clients().setPassword(typed, mailHostId, undone, QStringLiteral("Undone"),
                                              {mailHost()}))
            QTest::qFail("the keyring refused the password", __FILE__, __LINE__);
        store->undo();
        return undone;
    }

    // A save held by the keyring when the quit starts, refused when it answers.
    void quitWithASaveRefusedMeanwhile() {
        keyring().hold();
        save();
        TRY_VERIFY(keyring().heldCalls() > 0);
        quit->now();
        keyring().setRefuseWrites(true);
        keyring().release();
    }

private Q_SLOTS:
    void init() {
        keyring() = FakeKeyring();
        LoginVault::clients().clearCache();
        LoginVault::projects().clearCache();
        dir.emplace();
        store = std::make_unique<Store>(dir->options());
        addClient(clientId, QStringLiteral("Acme"));
        context = std::make_unique<QObject>();
        finished.reset();
        asked.clear();
        answer = nullptr;
        said.clear();
        makeQuit();
    }
    void cleanup() {
        keyring().release();
        QVERIFY(Answered::settle());
        delete shownQuestion();
        context.reset();
        quit.reset();
        store.reset();
        dir.reset();
    }

    // A save the keyring answers within the quit's second is waited for: the quit ends only
    // once the keyring holds the password.
    void waitsForASaveWithinItsSecond() {
        keyring().hold();
        save();
        TRY_VERIFY(keyring().heldCalls() > 0);
        quit->now();
        QCoreApplication::processEvents();
        QVERIFY(!finished);
        keyring().release();
        TRY_VERIFY(finished);
        QVERIFY(finished->itemInKeyring);
        QVERIFY(asked.isEmpty());
    }

    // The undo history goes with the quit; so do the keyring items of owners only it could bring
    // back, and the quit waits for their removal.
    void clearsTheHistoryAndWaitsForTheCleanUps() {
        LoginVaultPurge purge(*store);
        store->setLoginVault(&purge);
        const QUuid undone = undoneClientWithAPassword();
        QVERIFY(keyringHoldsItem(undone)); // redo can still bring the client back
        keyring().hold();
        quit->now();
        TRY_VERIFY(keyring().heldCalls() > 0);
        QCoreApplication::processEvents();
        QVERIFY(!finished);
        keyring().release();
        TRY_VERIFY(finished);
        QVERIFY(!finished->canUndo);
        QVERIFY(!store->canRedo());
        QVERIFY(!keyringHoldsItem(undone));
        store->setLoginVault(nullptr);
    }

    // A month of daily copies of a large workspace: the look through them for an undone client
    // outlasts the quit's half second. What it hasn't answered by the quit's end is named and
    // noted for the next run, never left in the keyring untold.
    void anItemTheKeptCopiesHaventSettledIsNamedAndNoted() {
        LoginVaultPurge purge(*store);
        store->setLoginVault(&purge);
        const QString backups = AutoBackup::makeFolder(store->folder());
        QByteArray rows;
        for (int i = 0; rows.size() < (1 << 20); ++i)
            rows +=
                "{\"id\":\"" + LoginVault::idText(testId(1000 + i)).toLatin1() + "\",\"name\":\"Client\"},\n";
        // One copy of a ten-year workspace's size and more, the month's others links to it.
        const QString first = backups + QStringLiteral("/VedoveRevuze-auto-2026-01-01.json");
        QFile large(first);
        QVERIFY(large.open(QIODevice::WriteOnly));
        for (int mib = 0; mib < 128; ++mib)
            QCOMPARE(large.write(rows), rows.size());
        large.close();
        for (int day = 2; day <= 30; ++day)
            QCOMPARE(::link(QFile::encodeName(first).constData(),
                            QFile::encodeName(backups + QStringLiteral("/VedoveRevuze-auto-2026-01-%1.json")
                                                            .arg(day, 2, 10, QLatin1Char('0')))
                                .constData()),
                     0);
        const QUuid undone = undoneClientWithAPassword();
        quit->now();
        QTRY_VERIFY_WITH_TIMEOUT(finished || !asked.isEmpty(), 20000);
        QCOMPARE(asked, QStringList{QStringLiteral("The keyring still holds the passwords of Undone, which "
                                                   "no longer exists, as “Tamrel Studio – "
                                                   "Undone”.")});
        answer(true);
        TRY_VERIFY(finished);
        const QByteArray note = readFile(LoginVaultPurge::leftBehindNote(store->folder()));
        QVERIFY2(note.startsWith("client " + LoginVault::idText(undone).toLatin1() + ' '), note.constData());
        QVERIFY(!note.contains(typed.toUtf8()));
        QVERIFY(Answered::settle());
        store->setLoginVault(nullptr);
    }

    // A quit the user cancelled over a password the locked keyring refused, its unlock turned
    // down: the next quit asks the keyring nothing again (no new unlock prompt) and says the same.
    void aQuitAfterACancelledOneAsksNoUnlockAgain() {
        DecliningKeyring declining;
        declining.put({LoginVault::clients().service(), LoginVault::idText(clientId)},
                      {QStringLiteral("Tamrel Studio – Acme"), "[]"});
        // Put back however the case ends: the vaults outlive it.
        const std::shared_ptr<Keyring> before(&Keyring::system(), [](Keyring* keyring) {
            Answered::settle();
            Keyring::setSystem(keyring);
        });
        Keyring::setSystem(&declining);
        save();
        QVERIFY(Answered::settle());
        QCOMPARE(LoginVault::clients().refused().size(), 1);
        const QString question = OwnerLogins::unsavedMessage(
            OwnerLogins::passwordOf(QStringLiteral("Mail host"), QStringLiteral("Acme")),
            Keyring::Found::Refusal::locked);
        for (int round = 1; round <= 2; ++round) {
            quit->now();
            TRY_VERIFY(finished || asked.size() == round);
            QCOMPARE(asked.last(), question);
            answer(false); // Cancel
            QVERIFY(Answered::settle());
        }
        QCOMPARE(declining.asksAgain.load(), 0);
        QVERIFY(!finished);
    }

    // A login removed after its password was refused, or while its save was out and then
    // refused: its refusal goes with it, and the quit neither sends nor asks about it.
    void aRemovedLoginsRefusalIsNotAskedAbout_data() {
        QTest::addColumn<bool>("outWhenRemoved");
        QTest::newRow("refused, then removed") << false;
        QTest::newRow("removed while its save was out, then refused") << true;
    }
    void aRemovedLoginsRefusalIsNotAskedAbout() {
        QFETCH(bool, outWhenRemoved);
        keyring().setRefuseWrites(true);
        if (outWhenRemoved)
            keyring().hold();
        save();
        if (outWhenRemoved)
            TRY_VERIFY(keyring().heldCalls() > 0);
        else
            QVERIFY(Answered::settle());
        OwnerLogins::remove(*store, LoginVault::clients(), LoginOwner::client, clientId, mailHostId);
        keyring().release();
        QVERIFY(Answered::settle());
        const int stores = keyring().stores();
        quit->now();
        TRY_VERIFY(finished || !asked.isEmpty());
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char('\n'))));
        QCOMPARE(keyring().stores(), stores);
    }

    // What the question lists: the passwords the keyring doesn't hold, of owners the user still
    // has after the quit, each said as it is.
    void asksAboutWhatTheKeyringDoesntHold_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("ownerUndone");
        QTest::addColumn<QString>("question"); // none: not asked
        QTest::newRow("still out") << false << false
                                   << QStringLiteral("The password of “Mail host” for Acme isn't saved yet.");
        QTest::newRow("refused") << true << false
                                 << QStringLiteral("The password of “Mail host” for Acme couldn't be saved "
                                                   "because the keyring wasn't available. It hasn't been "
                                                   "stored.");
        QTest::newRow("refused, its client undone") << true << true << QString();
    }
    void asksAboutWhatTheKeyringDoesntHold() {
        QFETCH(bool, refused);
        QFETCH(bool, ownerUndone);
        QFETCH(QString, question);
        keyring().hold();
        save();
        TRY_VERIFY(keyring().heldCalls() > 0);
        if (ownerUndone)
            store->update([](Database& db) { db.clients.clear(); });
        quit->now();
        if (refused) {
            keyring().setRefuseWrites(true);
            keyring().release();
        }
        // A save still out is asked about once the quit's second is over.
        TRY_VERIFY(finished || !asked.isEmpty());
        QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    }

    void saysItOrThemAsListed_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("detail");
        QTest::newRow("one out") << 1 << false
                                 << QStringLiteral(
                                        "The keyring hasn't taken it yet. If you quit now, it is lost.");
        QTest::newRow("two out") << 2 << false
                                 << QStringLiteral(
                                        "The keyring hasn't taken them yet. If you quit now, they are lost.");
        QTest::newRow("one refused") << 1 << true << QStringLiteral("If you quit now, it is lost.");
        QTest::newRow("two refused") << 2 << true << QStringLiteral("If you quit now, they are lost.");
    }
    void saysItOrThemAsListed() {
        QFETCH(int, count);
        QFETCH(bool, refused);
        QFETCH(QString, detail);
        QList<AppQuit::UnsavedPassword> passwords;
        for (int i = 0; i < count; ++i)
            passwords.append({QStringLiteral("Login %1").arg(i), QStringLiteral("Acme"), refused});
        const AppQuit::UnsavedText text = AppQuit::unsavedText(passwords);
        QCOMPARE(text.detail, detail);
        QCOMPARE(text.text.count(refused ? QStringLiteral("couldn't be saved")
                                         : QStringLiteral("isn't saved yet")),
                 count);
    }

    // Keyring items of deleted owners the vault couldn't remove are named with the passwords, as
    // the keyring app shows them: in the user's question, with where to remove them, and on
    // standard error at a termination. Two of one label are told apart by their accounts.
    void namesTheItemsLeftBehind() {
        const QList<AppQuit::UnsavedPassword> passwords{
            {QStringLiteral("Mail host"), QStringLiteral("Acme"), false}};
        const QList<AppQuit::LeftBehind> left{
            {QStringLiteral("Old Client"), false, QStringLiteral("Tamrel Studio – Old Client"), "A1"},
            {QString(), true, QStringLiteral("Tamrel Studio project – Unnamed project"), "B2"},
            {QStringLiteral("New client"), false, QStringLiteral("Tamrel Studio – New client"), "C3"},
            {QStringLiteral("New client"), false, QStringLiteral("Tamrel Studio – New client"), "D4"}};
        const QStringList named{
            QStringLiteral("The keyring still holds the passwords of Old Client, which no longer exists, as "
                           "“Tamrel Studio – Old Client”."),
            QStringLiteral("The keyring still holds the passwords of a deleted project, which no longer "
                           "exists, as “Tamrel Studio project – Unnamed project”."),
            QStringLiteral("The keyring still holds the passwords of New client, which no longer exists, as "
                           "“Tamrel Studio – New client” with the account C3."),
            QStringLiteral("The keyring still holds the passwords of New client, which no longer exists, as "
                           "“Tamrel Studio – New client” with the account D4.")};
        const AppQuit::UnsavedText text = AppQuit::unsavedText(passwords, left);
        QCOMPARE(text.text, QStringLiteral("The password of “Mail host” for Acme isn't saved yet.\n") +
                                named.join(QLatin1Char('\n')));
        QCOMPARE(text.detail,
                 QStringLiteral("The keyring hasn't taken it yet. If you quit now, it is lost. Your "
                                "keyring app (Passwords and Keys, KDE Wallet) can remove what this "
                                "program couldn't."));
        QCOMPARE(AppQuit::terminationLines({}, left), named);
    }

    // A client purged whose item the keyring keeps (its delete turned down) is named at the quit
    // as the keyring app shows it and noted for the next run, also when the keyring answers while
    // the quit's own question is open: the question stays until the user answers it. Two clients of
    // one name left two items of one label: each is named, with its account.
    void aPurgeTurnedDownIsNamedAndNoted_data() {
        QTest::addColumn<bool>("duringQuestion");
        QTest::addColumn<bool>("twoOfOneName");
        QTest::addColumn<QString>("named");
        const QString acme = QStringLiteral("The keyring still holds the passwords of Acme, which no longer "
                                            "exists, as “Tamrel Studio – Acme”.");
        QTest::newRow("turned down before the quit") << false << false << acme;
        QTest::newRow("turned down while the quit's question is open") << true << false << acme;
        QTest::newRow("two clients of one name")
            << false << true
            << QStringLiteral(
                   "The keyring still holds the passwords of Acme, which no longer exists, as "
                   "“Tamrel Studio – Acme” with the account 0A1B2C3D-0000-4000-8000-000000000001.\n"
                   "The keyring still holds the passwords of Acme, which no longer exists, as "
                   "“Tamrel Studio – Acme” with the account 0A1B2C3D-0000-4000-8000-000000000002.");
    }
    void aPurgeTurnedDownIsNamedAndNoted() {
        QFETCH(bool, duringQuestion);
        QFETCH(bool, twoOfOneName);
        QFETCH(QString, named);
        LoginVaultPurge purge(*store);
        store->setLoginVault(&purge);
        save();
        const QUuid other = testId(2);
        if (twoOfOneName) {
            addClient(other, QStringLiteral("Acme"));
            OwnerLogins::savePassword(*store, LoginVault::clients(), LoginOwner::client, other, mailHostId,
                                      typed, context.get(),
                                      [](std::optional<Vault::Failure>) { return true; });
        }
        QVERIFY(Answered::settle());
        QVERIFY(keyringHoldsItem(clientId));
        QCOMPARE(keyringHoldsItem(other), twoOfOneName);
        keyring().setDeclinesRemovals(true);
        if (duringQuestion) {
            makeQuit(true);
            keyring().hold();
        }
        Bin::binClient(*store, clientId);
        if (twoOfOneName)
            Bin::binClient(*store, other);
        Bin::emptyBin(*store);
        if (duringQuestion)
            TRY_VERIFY(keyring().heldCalls() > 0);
        else
            QVERIFY(Answered::settle());
        quit->now();
        if (duringQuestion) {
            TRY_VERIFY(shownQuestion());
            QCOMPARE(shownQuestion()->text(), named);
            keyring().release();
            QVERIFY(Answered::settle());
            QCoreApplication::processEvents();
            QVERIFY(!finished);
            QVERIFY(shownQuestion());
            const QList<QAbstractButton*> buttons = shownQuestion()->buttons();
            for (QAbstractButton* button : buttons)
                if (button->text() == QLatin1String("Quit Anyway"))
                    button->click();
        } else {
            TRY_COMPARE(asked, QStringList{named});
            answer(true);
        }
        TRY_VERIFY(finished);
        QVERIFY(finished->itemInKeyring);
        QCOMPARE(keyringHoldsItem(other), twoOfOneName);
        const QByteArray note = readFile(LoginVaultPurge::leftBehindNote(store->folder()));
        QVERIFY2(note.contains("client " + LoginVault::idText(clientId).toLatin1() + ' '), note.constData());
        QCOMPARE(note.contains("client " + LoginVault::idText(other).toLatin1() + ' '), twoOfOneName);
        QVERIFY(!note.contains(typed.toUtf8()));
        store->setLoginVault(nullptr);
    }

    // A removal KeePassXC still asks about ("Delete entry?" left open when the user stopped
    // waiting) isn't sent again by the quit, so no second question stacks on the first and none
    // outlives the program: the quit tells it as still out (a clearing) or left behind (a purge),
    // and a purged item is noted for the next run. Carried out before the quit, the keyring holds
    // nothing of it and the quit says nothing.
    void aRemovalTheKeyringStillAsksAboutIsSentOnceByTheQuit_data() {
        QTest::addColumn<bool>("purge");
        QTest::addColumn<bool>("deletedFirst");
        QTest::addColumn<QString>("question"); // empty: not asked
        QTest::newRow("clearing") << false << false
                                  << QStringLiteral("The password of “Mail host” for Acme isn't removed from "
                                                    "the keyring yet.");
        QTest::newRow("purge") << true << false
                               << QStringLiteral("The keyring still holds the passwords of Acme, which no "
                                                 "longer exists, as “Tamrel Studio – Acme”.");
        QTest::newRow("clearing carried out before the quit") << false << true << QString();
        QTest::newRow("purge carried out before the quit") << true << true << QString();
    }
    void aRemovalTheKeyringStillAsksAboutIsSentOnceByTheQuit() {
        QFETCH(bool, purge);
        QFETCH(bool, deletedFirst);
        QFETCH(QString, question);
        LoginVaultPurge vaultPurge(*store);
        store->setLoginVault(&vaultPurge);
        save();
        QVERIFY(Answered::settle());
        AskingKeyring asking(keyring());
        if (purge) {
            Bin::binClient(*store, clientId);
            Bin::emptyBin(*store);
        } else {
            save(QString());
        }
        TRY_COMPARE(keyring().openRemovalQuestions(), 1);
        keyring().endWait();
        QVERIFY(Answered::settle());
        if (deletedFirst) {
            keyring().answerRemoval(true);
            QVERIFY(Answered::settle());
        }
        quit->now();
        TRY_VERIFY(finished || !asked.isEmpty());
        QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty())
            answer(true);
        TRY_VERIFY(finished);
        QCOMPARE(keyring().removalQuestions(), 1);
        QCOMPARE(finished->itemInKeyring, !deletedFirst);
        QCOMPARE(readFile(LoginVaultPurge::leftBehindNote(store->folder()))
                     .startsWith("client " + LoginVault::idText(clientId).toLatin1() + ' '),
                 purge && !deletedFirst);
        store->setLoginVault(nullptr);
    }

    // A password cleared that the keyring still holds is asked about as such: nothing typed is
    // lost by quitting, so nothing says it is.
    void aClearingIsToldAsKeptNotLost_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("detail");
        QTest::newRow("still out")
            << false
            << QStringLiteral("The password of “Mail host” for Acme isn't removed from the keyring yet.")
            << QStringLiteral("If you quit now, the keyring keeps the password you cleared.");
        QTest::newRow("refused") << true
                                 << QStringLiteral("The password of “Mail host” for Acme couldn't be removed "
                                                   "from the keyring. It is still stored "
                                                   "there.")
                                 << QStringLiteral(
                                        "If you quit now, the keyring keeps the password you cleared.");
    }
    void aClearingIsToldAsKeptNotLost() {
        QFETCH(bool, refused);
        QFETCH(QString, question);
        QFETCH(QString, detail);
        save();
        QVERIFY(Answered::settle());
        QVERIFY(keyringHoldsItem(clientId));
        keyring().hold();
        save(QString());
        TRY_VERIFY(keyring().heldCalls() > 0);
        quit->now();
        if (refused) {
            keyring().setDeclinesRemovals(true);
            keyring().release();
        }
        TRY_VERIFY(finished || !asked.isEmpty());
        QCOMPARE(asked, QStringList{question});
        QCOMPARE(AppQuit::unsavedText(
                     {{QStringLiteral("Mail host"), QStringLiteral("Acme"), refused, std::nullopt, true}})
                     .detail,
                 detail);
        // Beside a typed one that is lost, each is said as it is.
        QCOMPARE(AppQuit::unsavedText(
                     {{QStringLiteral("Web host"), QStringLiteral("Acme"), false},
                      {QStringLiteral("Mail host"), QStringLiteral("Acme"), refused, std::nullopt, true}})
                     .detail,
                 QStringLiteral("The keyring hasn't taken it yet. If you quit now, it is lost. ") + detail);
        QCOMPARE(
            AppQuit::terminationLines(
                {{QStringLiteral("Mail host"), QStringLiteral("Acme"), refused, std::nullopt, true}}, {}),
            QStringList{refused ? question
                                : QStringLiteral("The password of “Mail host” for Acme isn't removed: the "
                                                 "keyring still held it when the program was ended.")});
        // Let go at last, a clearing still out lands within the quit's last half second.
        keyring().release();
        answer(true);
        TRY_VERIFY(finished);
        QCOMPARE(finished->itemInKeyring, refused);
    }

    // A refusal told before the quit is sent again by it: the keyring holds it once it takes it,
    // else the question names it as refused, never as one the keyring "hasn't taken yet".
    void aRefusalToldBeforeTheQuitIsSentAgain_data() {
        QTest::addColumn<bool>("takenAtQuit");
        QTest::addColumn<bool>("promptOpen");  // the keyring holds what the quit sends
        QTest::addColumn<QString>("question"); // empty: not asked
        const QString refused =
            QStringLiteral("The password of “Mail host” for Acme couldn't be saved because the keyring "
                           "wasn't available. It hasn't been stored.");
        QTest::newRow("the keyring takes it at the quit") << true << false << QString();
        QTest::newRow("refused again") << false << false << refused;
        QTest::newRow("sent again, its prompt open") << false << true << refused;
    }
    void aRefusalToldBeforeTheQuitIsSentAgain() {
        QFETCH(bool, takenAtQuit);
        QFETCH(bool, promptOpen);
        QFETCH(QString, question);
        keyring().setRefuseWrites(true);
        save();
        QVERIFY(Answered::settle());
        QCOMPARE(LoginVault::clients().refused().size(), 1);
        keyring().setRefuseWrites(!takenAtQuit);
        if (promptOpen)
            keyring().hold();
        quit->now();
        if (!question.isEmpty()) {
            TRY_COMPARE(asked, QStringList{question});
            QCOMPARE(
                AppQuit::unsavedText({{QStringLiteral("Mail host"), QStringLiteral("Acme"), true}}).detail,
                QStringLiteral("If you quit now, it is lost."));
            answer(true);
        }
        TRY_VERIFY(finished);
        QCOMPARE(asked.size(), question.isEmpty() ? 0 : 1);
        QCOMPARE(finished->itemInKeyring, takenAtQuit);
    }

    // While the question is open (or the keyring still to answer), another Quit adds nothing.
    void asksOnceWhileSettling() {
        quitWithASaveRefusedMeanwhile();
        quit->now();
        TRY_VERIFY(!asked.isEmpty());
        QCoreApplication::processEvents();
        quit->now();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!finished);
        answer(true);
        TRY_VERIFY(finished);
    }

    // The window's own question: a termination while it is open closes it and ends the quit
    // without asking; one that goes unanswered (its window gone) lets the next Quit start again,
    // which asks again.
    void theQuestionNeverOutlivesItsQuit_data() {
        QTest::addColumn<bool>("terminated");
        QTest::newRow("a termination meanwhile") << true;
        QTest::newRow("the question gone unanswered") << false;
    }
    void theQuestionNeverOutlivesItsQuit() {
        QFETCH(bool, terminated);
        makeQuit(true);
        quitWithASaveRefusedMeanwhile();
        TRY_VERIFY(shownQuestion());
        QCOMPARE(shownQuestion()->windowTitle(), QStringLiteral("Quit Tamrel Studio?"));
        if (terminated) {
            quit->now(AppQuit::Trigger::signal);
        } else {
            delete shownQuestion();
            quit->now();
            TRY_VERIFY(shownQuestion());
            QVERIFY(!finished);
            quit->now(AppQuit::Trigger::signal);
        }
        TRY_VERIFY(finished);
        QVERIFY(!finished->dialogShown);
        QVERIFY(!shownQuestion());
    }

    // A termination with a workspace that can't be written: no question, no alert, the quit ends.
    void terminationWithAnUnwritableWorkspaceAsksNothing() {
        const QString dbPath = dir->file(QStringLiteral("db.json"));
        QFile::remove(dbPath);
        QVERIFY(QDir().mkdir(dbPath));
        store->update([](Database& db) { db.settings.businessName = QStringLiteral("Pending"); });
        makeQuit(true);
        quit->now(AppQuit::Trigger::signal);
        QVERIFY(!anyDialogShown());
        TRY_VERIFY(finished);
        QVERIFY(!finished->dialogShown);
        QVERIFY(!store->lastError());
    }

    // A workspace whose file couldn't be opened at launch is never written over: a change made
    // since is lost at a quit, so a termination says so and fails, and the user is asked.
    void changesKeptFromAnUnopenedFileAreNotQuitSilently() {
        FreshDataDir unopened;
        QVERIFY(QDir(unopened.path()).mkdir(QStringLiteral("db.json")));
        store = std::make_unique<Store>(unopened.options());
        store->update([](Database& db) { db.settings.businessName = QStringLiteral("Pending"); });
        QVERIFY(!quit->saveOrSay(*store));
        QStringList told;
        makeQuit(false, [&](const QString& error, std::function<void(AppQuit::SaveFailureChoice)> reply) {
            told << error;
            reply(AppQuit::SaveFailureChoice::cancel);
        });
        quit->now();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().startsWith(QStringLiteral("Couldn't save: ")));
        QVERIFY(!finished);
        store.reset();
    }

    // A password the keyring refused stays in its field, which says so; a second quit hands it
    // over again and asks again, as the first did.
    void aSecondQuitAsksAgainAboutARefusedPasswordInItsField() {
        QVERIFY(Answered::settle());
        QWidget window;
        auto* editor = new CredentialEditor(*store, LoginVault::clients(), AdminLock::shared(),
                                            SensitiveClipboard::shared(), LoginOwner::client, clientId,
                                            mailHost(), false, &window);
        window.show();
        QVERIFY(Answered::settle());
        QLineEdit* field = editor->passwordField()->field();
        QVERIFY(field->isEnabled());
        field->setFocus();
        QTest::keyClicks(field, typed);
        keyring().setRefuseWrites(true);
        for (int round = 1; round <= 2; ++round) {
            quit->now();
            TRY_VERIFY(finished || asked.size() == round);
            QCOMPARE(asked.size(), round);
            QVERIFY(asked.last().contains(QStringLiteral("couldn't be saved")));
            answer(false); // Cancel
            QCOMPARE(field->text(), typed);
            QVERIFY(editor->message().startsWith(QStringLiteral("The password couldn't be saved")));
        }
        QVERIFY(!finished);
    }
    // A termination asks nobody: what the keyring doesn't hold once the quit's second is over is
    // said on standard error, one line each, and the quit ends as a failure.
    void aTerminationSaysWhatItCouldntSave_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("status");
        const QString out = QStringLiteral("The password of “Mail host” for Acme isn't saved: the keyring "
                                           "hadn't taken it when the program was ended.");
        const QString refused =
            QStringLiteral("The password of “Mail host” for Acme couldn't be saved "
                           "because the keyring wasn't available. It hasn't been stored.");
        QTest::newRow("taken") << QStringLiteral("taken") << QStringList() << 0;
        QTest::newRow("still out") << QStringLiteral("out") << QStringList{out} << 1;
        QTest::newRow("refused meanwhile") << QStringLiteral("refused") << QStringList{refused} << 1;
        QTest::newRow("refused, the user's question open")
            << QStringLiteral("question") << QStringList{refused} << 1;
        // The user quit, the keyring still to answer: the termination takes over without asking.
        QTest::newRow("during a user's quit waiting on the keyring")
            << QStringLiteral("user waiting") << QStringList{out} << 1;
    }
    void aTerminationSaysWhatItCouldntSave() {
        QFETCH(QString, how);
        QFETCH(QStringList, lines);
        QFETCH(int, status);
        keyring().hold();
        save();
        TRY_VERIFY(keyring().heldCalls() > 0);
        if (how == QLatin1String("question")) {
            keyring().setRefuseWrites(true);
            quit->now();
            keyring().release();
            TRY_COMPARE(asked.size(), 1);
        } else if (how == QLatin1String("user waiting")) {
            quit->now();
            QCoreApplication::processEvents();
        }
        quit->now(AppQuit::Trigger::signal);
        if (how == QLatin1String("taken"))
            keyring().release();
        if (how == QLatin1String("refused")) {
            keyring().setRefuseWrites(true);
            keyring().release();
        }
        TRY_VERIFY(finished);
        QCOMPARE(said, lines);
        QCOMPARE(finished->status, status);
        QCOMPARE(asked.size(), how == QLatin1String("question") ? 1 : 0);
    }

    // The quit's question stands over the main window, whichever window is active: it is the one
    // window that lasts until the program ends.
    void theQuestionStandsOverTheMainWindow() {
        makeQuit(true);
        QMainWindow main;
        main.show();
        QWidget other;
        other.setWindowModality(Qt::ApplicationModal);
        other.show();
        QApplication::setActiveWindow(&other);
        QCOMPARE(QApplication::activeWindow(), &other);
        quitWithASaveRefusedMeanwhile();
        TRY_VERIFY(shownQuestion());
        QCOMPARE(shownQuestion()->parentWidget(), &main);
        QVERIFY(other.isVisible());
    }

    // Once the quit has ended nothing waits on the keyring any more: a prompt it raised goes, and
    // no call raises another. A quit the user cancels leaves the keyring as it was.
    void aQuitThatEndsWithdrawsTheKeyringsPrompts_data() {
        QTest::addColumn<bool>("quits");
        QTest::newRow("quit anyway") << true;
        QTest::newRow("cancel") << false;
    }
    void aQuitThatEndsWithdrawsTheKeyringsPrompts() {
        QFETCH(bool, quits);
        Keyring& before = Keyring::system();
        PromptingKeyring prompting;
        Keyring::setSystem(&prompting);
        std::optional<int> stopsAtFinish;
        quit.reset();
        quit = std::make_unique<AppQuit>(AppQuit::Steps{
            .unsavedQuestion = [&](const QString&, std::function<void(bool)> reply) { reply(quits); },
            .finish = [&](int) { stopsAtFinish = prompting.stops.load(); }});
        prompting.hold();
        save();
        TRY_VERIFY(prompting.heldCalls() > 0);
        quit->now();
        // The quit's second over, the question answered.
        QTest::qWait(AppQuit::fallbackDelayMs + 100);
        if (quits)
            TRY_VERIFY(stopsAtFinish);
        QCOMPARE(stopsAtFinish, quits ? std::optional(1) : std::nullopt);
        QCOMPARE(prompting.stops.load(), quits ? 1 : 0);
        prompting.release();
        QVERIFY(Answered::settle());
        Keyring::setSystem(&before);
    }

    // Losing the display ends the process from within Qt: the workspace is saved as the message
    // comes, before anything is torn down; another warning saves nothing.
    void aLostDisplaySavesTheWorkspace_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::newRow("X11") << QStringLiteral("The X11 connection broke (error 1). Did the X11 server die?")
                             << true;
        QTest::newRow("Wayland") << QStringLiteral(
                                        "The Wayland connection broke. Did the Wayland compositor die?")
                                 << true;
        QTest::newRow("another warning")
            << QStringLiteral("QXcbConnection: XCB error: 3 (BadWindow)") << false;
    }
    void aLostDisplaySavesTheWorkspace() {
        QFETCH(QString, message);
        QFETCH(bool, saved);
        store->update([](Database& db) { db.settings.businessName = QStringLiteral("Pending"); });
        qWarning("%s", qPrintable(message));
        // At once: the delayed save hasn't come yet.
        QCOMPARE(decodeFile(dir->file(QStringLiteral("db.json"))).settings.businessName ==
                     QStringLiteral("Pending"),
                 saved);
    }
};

TAMREL_TEST(QuitSettlesTest)

} // namespace QuitSettlesTestFile
#include "QuitSettlesTest.moc"
