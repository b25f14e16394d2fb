#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "TestSupport.h"

#include "security/core/AdminLock.h"
#include "security/core/FakeKeyring.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace AdminLockTestFile {

using Choice = AdminLockDialogs::UnlockChoice;
using Result = LoginPassword::Result;

AdminLockDialogs::NewPassword twice(const QString& password) {
    return {password, password};
}

const QString adminService = QStringLiteral("test-vault.admin");
const QString firstTry = QStringLiteral(
    "unlock: Enter the admin password to show and copy saved passwords. They lock again after 5 minutes.");
const QString wrongTry = QStringLiteral("unlock: That isn't the admin password. Try again.");
const QString unreadableTry =
    QStringLiteral("unlock: The admin password couldn't be read from this computer's keyring. Try again.");

class AdminLockTest : public QObject {
    Q_OBJECT
    PrivateSettings settings;

    FakeKeyring keyring;
    ScriptedLockDialogs dialogs;
    std::optional<Result> loginResult;
    QStringList checkedLogins;

    // A lock on the fake keyring whose login check answers loginResult at once.
    std::unique_ptr<AdminLock> makeLock() {
        auto lock = std::make_unique<AdminLock>(keyring, dialogs);
        lock->setLoginCheck([this](const QString& password, std::function<void(Result)> done) {
            checkedLogins << password;
            done(loginResult.value_or(Result::refused));
        });
        return lock;
    }
    void storeRecord(const QByteArray& json) {
        keyring.items.insert({adminService, QStringLiteral("admin-password")}, {QString(), json});
    }

private Q_SLOTS:
    void init() {
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault");
        QSettings().remove(QLatin1String(AdminLock::minutesKey));
        keyring = FakeKeyring();
        dialogs = ScriptedLockDialogs();
        loginResult.reset();
        checkedLogins.clear();
    }
    void cleanupTestCase() {
        qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
        QSettings().remove(QLatin1String(AdminLock::minutesKey));
    }

    void savingTwiceLeavesOneLabelledItem() {
        auto lock = makeLock();
        QVERIFY(!lock->isSet());
        QVERIFY(lock->setPassword(QStringLiteral("first one")));
        const QByteArray firstJson = keyring.items.first().data;
        QVERIFY(lock->setPassword(QStringLiteral("second one")));
        QCOMPARE(keyring.items.size(), 1);
        const FakeKeyring::Key key = keyring.items.firstKey();
        QCOMPARE(key, FakeKeyring::Key(adminService, QStringLiteral("admin-password")));
        QCOMPARE(keyring.items.first().label, QStringLiteral("Tamrel Studio admin password"));
        QVERIFY(keyring.items.first().data != firstJson);
        QVERIFY(keyring.items.first().data.endsWith(",\"rounds\":600000}"));
        QVERIFY(lock->isSet());
        QVERIFY(!lock->isUnlocked()); // saving alone opens nothing
        QVERIFY(lock->verify(QStringLiteral("second one")));
        QVERIFY(!lock->verify(QStringLiteral("first one")));
    }

    void readsThreeOutcomes_data() {
        QTest::addColumn<QByteArray>("stored"); // empty: no item
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("state");
        QTest::addRow("no item") << QByteArray() << false << int(AdminLock::RecordState::absent);
        QTest::addRow("refused") << QByteArray("{}") << true << int(AdminLock::RecordState::unreadable);
        QTest::addRow("empty object") << QByteArray("{}") << false << int(AdminLock::RecordState::unreadable);
        QTest::addRow("rounds out of range")
            << QByteArray("{\"salt\":\"AAAAAAAAAAAAAAAAAAAAAA==\",\"hash\":\"AAAA\",\"rounds\":0}") << false
            << int(AdminLock::RecordState::unreadable);
        QTest::addRow("readable")
            << QByteArray("{\"salt\":\"AAAAAAAAAAAAAAAAAAAAAA==\",\"hash\":\"AAAA\",\"rounds\":1}") << false
            << int(AdminLock::RecordState::present);
    }
    void readsThreeOutcomes() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, refused);
        QFETCH(int, state);
        if (!stored.isEmpty())
            storeRecord(stored);
        keyring.refuseReads = refused;
        auto lock = makeLock();
        QCOMPARE(int(lock->readRecord().state), state);
        // Only a missing item counts as "no password": nothing else may offer a new one.
        QCOMPARE(lock->isSet(), state != int(AdminLock::RecordState::absent));
        QVERIFY(!lock->verify(QString()));
    }

    void anUnreadableRecordIsNeverReplacedByAskingForANewOne() {
        keyring.refuseReads = true;
        auto lock = makeLock();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("anything")}, {Choice::cancel, {}}};
        QVERIFY(!lock->requestUnlock());
        QCOMPARE(dialogs.asked, (QStringList{unreadableTry, unreadableTry}));
        QCOMPARE(keyring.stores, 0);
    }

    void firstMessageNamesTheAutoLockPeriod_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("minutes");
        QTest::addRow("absent") << QVariant() << QStringLiteral("after 5 minutes.") << 5;
        QTest::addRow("zero") << QVariant(0) << QStringLiteral("after 5 minutes.") << 5;
        QTest::addRow("negative") << QVariant(-3) << QStringLiteral("after 5 minutes.") << 5;
        QTest::addRow("one") << QVariant(1) << QStringLiteral("after 1 minute.") << 1;
        QTest::addRow("fifteen") << QVariant(15) << QStringLiteral("after 15 minutes.") << 15;
        QTest::addRow("beyond a day")
            << QVariant(qint64(1) << 40) << QStringLiteral("after 1440 minutes.") << 1440;
    }
    void firstMessageNamesTheAutoLockPeriod() {
        QFETCH(QVariant, stored);
        QFETCH(QString, ending);
        QFETCH(int, minutes);
        if (stored.isValid())
            QSettings().setValue(QLatin1String(AdminLock::minutesKey), stored);
        auto lock = makeLock();
        lock->setMinuteLength(std::chrono::milliseconds(10));
        QVERIFY(lock->setPassword(QStringLiteral("hunter22")));
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("hunter22")}};
        QVERIFY(lock->requestUnlock());
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY2(dialogs.asked.first().endsWith(ending), qPrintable(dialogs.asked.first()));
        QVERIFY(lock->isLockArmed());
        QCOMPARE(lock->armedDelay(), std::chrono::milliseconds(10 * minutes));
    }

    void threeWrongPasswordsEndTheRequest() {
        storeRecord(AdminPasswordRecord{
            "0123456789abcdef",
            *AdminPasswordRecord::derive(QStringLiteral("right one"), "0123456789abcdef", 1), 1}
                        .toJson());
        auto lock = makeLock();
        for (int round = 0; round < 2; ++round) {
            dialogs.asked.clear();
            dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("a")},
                                     {Choice::unlock, QStringLiteral("b")},
                                     {Choice::unlock, QStringLiteral("c")},
                                     {Choice::unlock, QStringLiteral("right one")}};
            QVERIFY(!lock->requestUnlock());
            // No fourth dialog, and the next request starts again with three tries.
            QCOMPARE(dialogs.asked, (QStringList{firstTry, wrongTry, wrongTry}));
            QVERIFY(!lock->isUnlocked());
        }
        dialogs.asked.clear();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("x")},
                                 {Choice::unlock, QStringLiteral("right one")}};
        QVERIFY(lock->requestUnlock());
        QCOMPARE(dialogs.asked, (QStringList{firstTry, wrongTry}));
        // Unlocked, a request asks nothing and restarts the period.
        dialogs.asked.clear();
        QVERIFY(lock->requestUnlock());
        QVERIFY(dialogs.asked.isEmpty());
        QVERIFY(lock->isLockArmed());
    }

    void newPasswordRules_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("complaint"); // empty: saved
        QTest::addRow("five characters") << QStringLiteral("12345") << QStringLiteral("12345")
                                         << QStringLiteral("Use at least 6 characters.");
        QTest::addRow("five letters and two combining marks")
            << QStringLiteral("abce\u0301e\u0301") << QStringLiteral("abce\u0301e\u0301")
            << QStringLiteral("Use at least 6 characters.");
        QTest::addRow("six emoji") << QStringLiteral("😀😀😀😀😀😀") << QStringLiteral("😀😀😀😀😀😀") << QString();
        QTest::addRow("different") << QStringLiteral("123456") << QStringLiteral("123457")
                                   << QStringLiteral("The two passwords don't match.");
        QTest::addRow("same text, other normal form")
            << QStringLiteral("caf\u00e9 au lait") << QStringLiteral("cafe\u0301 au lait") << QString();
    }
    void newPasswordRules() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, complaint);
        auto lock = makeLock();
        QSignalSpy changes(lock.get(), &AdminLock::changed);
        dialogs.newPasswords = {AdminLockDialogs::NewPassword{first, second}};
        const bool saved = lock->requestUnlock();
        QCOMPARE(saved, complaint.isEmpty());
        const QString opening = QStringLiteral("new: Set an admin password / Saved passwords are locked "
                                               "behind an admin password. Choose one now; "
                                               "you'll need it to show or copy any saved password.");
        if (saved) {
            QCOMPARE(dialogs.asked, QStringList{opening});
            QVERIFY(lock->isUnlocked() && lock->isSet() && lock->isLockArmed());
            QVERIFY(lock->verify(first)); // the first field, as typed
            QVERIFY(!changes.isEmpty());
        } else {
            // Shown again with the complaint; cancelled there, nothing is stored.
            QCOMPARE(dialogs.asked,
                     (QStringList{opening, QStringLiteral("new: Set an admin password / ") + complaint}));
            QVERIFY(keyring.items.isEmpty());
            QVERIFY(!lock->isUnlocked() && !lock->isSet());
        }
    }

    void aRefusedSaveAsksAgainAndKeepsTheOldRecord() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("old password")));
        keyring.refuseWrites = true;
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("old password")}};
        dialogs.newPasswords = {twice(QStringLiteral("new password"))};
        lock->change();
        QCOMPARE(dialogs.asked.last(),
                 QStringLiteral(
                     "new: Change admin password / The admin password couldn't be saved to the keyring. "
                     "Try again, and choose Allow if the system asks."));
        QVERIFY(lock->isSet());
        QVERIFY(lock->verify(QStringLiteral("old password")));
    }

    void changeAsksForTheCurrentPasswordEvenWhenUnlocked() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("current one")));
        QVERIFY(lock->unlock(QStringLiteral("current one")));
        dialogs.unlockAnswers = {{Choice::cancel, {}}};
        lock->change();
        QCOMPARE(dialogs.asked, QStringList{firstTry});
        QVERIFY(!lock->isUnlocked());
        QVERIFY(lock->verify(QStringLiteral("current one")));

        dialogs.asked.clear();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("current one")}};
        dialogs.newPasswords = {twice(QStringLiteral("next one"))};
        lock->change();
        QCOMPARE(dialogs.asked,
                 (QStringList{firstTry,
                              QStringLiteral("new: Change admin password / Choose a new admin password.")}));
        QVERIFY(lock->verify(QStringLiteral("next one")));
        QVERIFY(lock->isUnlocked());
    }

    void lockingWhenLockedSaysNothing() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("hunter22")));
        QSignalSpy changes(lock.get(), &AdminLock::changed);
        lock->lock();
        QCOMPARE(changes.size(), 0);
        QVERIFY(lock->unlock(QStringLiteral("hunter22")));
        lock->lock();
        QCOMPARE(changes.size(), 2);
        QVERIFY(!lock->isLockArmed());
        QVERIFY(!lock->unlock(QStringLiteral("wrong")));
        QVERIFY(!lock->isUnlocked());
    }

    void theAutoLockFires() {
        QSettings().setValue(QLatin1String(AdminLock::minutesKey), 1);
        auto lock = makeLock();
        lock->setMinuteLength(std::chrono::milliseconds(50));
        QVERIFY(lock->setPassword(QStringLiteral("hunter22")));
        QVERIFY(lock->unlock(QStringLiteral("hunter22")));
        QTRY_VERIFY(!lock->isUnlocked());
    }

    void forgotResetsAfterTheLoginPassword_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("then"); // what is asked after the login password
        QTest::addRow("confirmed") << int(Result::confirmed)
                                   << QStringLiteral(
                                          "new: Choose a new admin password / Your login password was "
                                          "confirmed. Choose a new admin password.");
        QTest::addRow("refused") << int(Result::refused) << QString();
        QTest::addRow("unavailable") << int(Result::unavailable)
                                     << QStringLiteral(
                                            "notice: Can't reset the admin password / This computer can't "
                                            "confirm your login password right now.");
    }
    void forgotResetsAfterTheLoginPassword() {
        QFETCH(int, result);
        QFETCH(QString, then);
        keyring.refuseReads = true; // an unreadable record: only this way replaces it
        auto lock = makeLock();
        keyring.refuseReads = false;
        storeRecord("not a record");
        loginResult = Result(result);
        dialogs.unlockAnswers = {{Choice::forgot, {}}};
        dialogs.loginPasswords = {QStringLiteral("my login")};
        dialogs.newPasswords = {twice(QStringLiteral("brand new"))};
        QVERIFY(!lock->requestUnlock()); // the action that asked is not repeated
        QCOMPARE(checkedLogins, QStringList{QStringLiteral("my login")});
        QStringList expected{unreadableTry, QStringLiteral("login: reset the Tamrel Studio admin password")};
        if (!then.isEmpty())
            expected << then;
        QCOMPARE(dialogs.asked, expected);
        const bool replaced = Result(result) == Result::confirmed;
        QCOMPARE(lock->verify(QStringLiteral("brand new")), replaced);
        QCOMPARE(lock->isUnlocked(), replaced);
    }

    void forgotCancelledChecksNothing() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("hunter22")));
        lock->resetWithLoginPassword();
        QVERIFY(checkedLogins.isEmpty());
        QVERIFY(lock->verify(QStringLiteral("hunter22")));
    }

    void removeForTestsNeedsATestService() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("hunter22")));
        QVERIFY(lock->unlock(QStringLiteral("hunter22")));
        qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
        // Without a service of its own a test run would delete the user's real record.
        QVERIFY(!lock->removeForTests());
        QCOMPARE(keyring.items.size(), 1);
        QVERIFY(lock->isUnlocked());
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault");
        QVERIFY(lock->removeForTests());
        QVERIFY(keyring.items.isEmpty());
        QVERIFY(!lock->isSet() && !lock->isUnlocked());
    }
};

TAMREL_TEST(AdminLockTest)

} // namespace AdminLockTestFile
#include "AdminLockTest.moc"
