#include "Answered.h"
#include "PrivateSettings.h"
#include "ScriptedLockDialogs.h"
#include "TestSupport.h"

#include "FakeKeyring.h"
#include "security/core/AdminLock.h"
#include "security/core/OffThread.h"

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
const QString damagedTry = QStringLiteral(
    "unlock: The admin password saved in this computer's keyring can't be checked. Choose “Forgot…” to set a "
    "new one after confirming your login password.");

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
        // Whether a record is there follows from the keyring's answer.
        Answered::settle();
        return lock;
    }
    void storeRecord(const QByteArray& json) {
        keyring.put({adminService, QStringLiteral("admin-password")}, {QString(), json});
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

    // A keyring that answers "stored" and keeps nothing: the record is read back, so no admin
    // password counts as set and nothing unlocks on it.
    void aRecordTheKeyringDoesNotHoldIsNotSet() {
        auto lock = makeLock();
        keyring.setDropsWrites(true);
        QVERIFY(!lock->setPassword(QStringLiteral("first one")));
        QVERIFY(!lock->isUnlocked());
        QVERIFY(keyring.items().isEmpty());
        dialogs.newPasswords << AdminLockDialogs::NewPassword{QStringLiteral("second one"),
                                                              QStringLiteral("second one")};
        std::optional<bool> answered;
        lock->promptNewPassword(QStringLiteral("Set"), QString(), [&](bool ok) { answered = ok; });
        TRY_VERIFY(answered);
        QVERIFY(!*answered);
        QVERIFY(!lock->isUnlocked());
        keyring.setDropsWrites(false);
        QVERIFY(lock->setPassword(QStringLiteral("first one")));
        QCOMPARE(keyring.items().size(), 1);
    }

    void savingTwiceLeavesOneLabelledItem() {
        auto lock = makeLock();
        QVERIFY(!lock->isSet());
        QVERIFY(lock->setPassword(QStringLiteral("first one")));
        const QByteArray firstJson = keyring.items().first().data;
        QVERIFY(lock->setPassword(QStringLiteral("second one")));
        QCOMPARE(keyring.items().size(), 1);
        const FakeKeyring::Key key = keyring.items().firstKey();
        QCOMPARE(key, FakeKeyring::Key(adminService, QStringLiteral("admin-password")));
        QCOMPARE(keyring.items().first().label, QStringLiteral("Tamrel Studio admin password"));
        QVERIFY(keyring.items().first().data != firstJson);
        QVERIFY(keyring.items().first().data.endsWith(",\"rounds\":600000}"));
        QVERIFY(lock->isSet());
        QVERIFY(!lock->isUnlocked()); // saving alone opens nothing
        QVERIFY(lock->verify(QStringLiteral("second one")));
        QVERIFY(!lock->verify(QStringLiteral("first one")));
    }

    void readsThreeOutcomes_data() {
        QTest::addColumn<QByteArray>("stored"); // empty: no item
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("state");
        const auto withRounds = [](const QByteArray& rounds) {
            return "{\"salt\":\"AAAAAAAAAAAAAAAAAAAAAA==\",\"hash\":\"AAAA\",\"rounds\":" + rounds + "}";
        };
        const int absent = int(AdminLock::RecordState::absent);
        const int unreadable = int(AdminLock::RecordState::unreadable);
        const int damaged = int(AdminLock::RecordState::damaged);
        const int present = int(AdminLock::RecordState::present);
        QTest::addRow("no item") << QByteArray() << false << false << absent;
        QTest::addRow("refused") << QByteArray("{}") << true << false << unreadable;
        // A locked collection whose unlock prompt was dismissed: there, but not readable.
        QTest::addRow("locked keyring") << withRounds("600000") << false << true << unreadable;
        QTest::addRow("locked keyring, no item") << QByteArray() << false << true << absent;
        QTest::addRow("empty object") << QByteArray("{}") << false << false << damaged;
        QTest::addRow("zero rounds") << withRounds("0") << false << false << damaged;
        QTest::addRow("negative rounds") << withRounds("-200000") << false << false << damaged;
        QTest::addRow("fractional rounds") << withRounds("1.5") << false << false << damaged;
        QTest::addRow("one round") << withRounds("1") << false << false << present;
        QTest::addRow("the oldest records' rounds") << withRounds("200000") << false << false << present;
        QTest::addRow("new records' rounds") << withRounds("600000") << false << false << present;
        QTest::addRow("five million rounds") << withRounds("5000000") << false << false << present;
        QTest::addRow("above five million rounds") << withRounds("5000001") << false << false << damaged;
        QTest::addRow("2^31-1 rounds") << withRounds("2147483647") << false << false << damaged;
    }
    void readsThreeOutcomes() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, refused);
        QFETCH(bool, locked);
        QFETCH(int, state);
        if (!stored.isEmpty())
            storeRecord(stored);
        keyring.setRefuseReads(refused);
        keyring.setLocked(locked);
        auto lock = makeLock();
        QCOMPARE(int(lock->readRecord().state), state);
        // Only a missing item counts as "no password": nothing else may offer a new one.
        QCOMPARE(lock->isSet(), state != int(AdminLock::RecordState::absent));
        QVERIFY(!lock->verify(QString()));
    }

    void anUnreadableRecordIsNeverReplacedByAskingForANewOne_data() {
        QTest::addColumn<bool>("locked"); // else every read refused
        QTest::addRow("reads refused") << false;
        QTest::addRow("locked keyring") << true;
    }
    void anUnreadableRecordIsNeverReplacedByAskingForANewOne() {
        QFETCH(bool, locked);
        const QByteArray json = AdminPasswordRecord::make(QStringLiteral("the old one"))->toJson();
        storeRecord(json);
        keyring.setRefuseReads(!locked);
        keyring.setLocked(locked);
        auto lock = makeLock();
        QVERIFY(lock->isSet());
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("anything")}, {Choice::cancel, {}}};
        dialogs.newPasswords = {twice(QStringLiteral("replaced"))};
        QVERIFY(!Answered::unlockRequested(*lock));
        lock->change();
        QVERIFY(Answered::settle());
        // No admin password typed can open what the keyring doesn't give, and none replaces it.
        QCOMPARE(dialogs.asked, QStringList());
        QCOMPARE(keyring.items().first().data, json);
        QCOMPARE(keyring.stores(), 0);
        QVERIFY(!lock->isUnlocked());
    }

    // The record can't be read while a keyring is there (a spare keyring locked beside the open
    // default, whose unlock wasn't asked yet or was turned down; KeePassXC refusing it): the lock
    // says so and why, and the user's unlock of the keyring is one prompted read after the
    // refusals kept are let go. What it finds then is the state: not set, set, or still unreadable.
    void anUnreadableRecordIsToldAndTheKeyringAskedOnce_data() {
        QTest::addColumn<int>("keyringState"); // 0 spare keyring, 1 refused, 2 refused as denied
        QTest::addColumn<bool>("opens");       // the unlock let through
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("after");
        const int unreadable = int(AdminLock::Status::unreadable);
        QTest::addRow("spare keyring unlocked, none there")
            << 0 << true << false << int(AdminLock::Status::notSet);
        QTest::addRow("spare keyring unlocked, one there")
            << 0 << true << true << int(AdminLock::Status::set);
        QTest::addRow("spare keyring turned down") << 0 << false << true << unreadable;
        QTest::addRow("refused, then readable") << 1 << true << false << int(AdminLock::Status::notSet);
        QTest::addRow("refused again") << 1 << false << false << unreadable;
        QTest::addRow("denied again") << 2 << false << false << unreadable;
    }
    void anUnreadableRecordIsToldAndTheKeyringAskedOnce() {
        QFETCH(int, keyringState);
        QFETCH(bool, opens);
        QFETCH(bool, stored);
        QFETCH(int, after);
        const FakeKeyring::Key key{adminService, QStringLiteral("admin-password")};
        if (stored)
            storeRecord(AdminPasswordRecord::make(QStringLiteral("the old one"), 1)->toJson());
        if (keyringState == 0)
            keyring.lockSpareCollection(opens, {key});
        keyring.setRefuseReads(keyringState != 0, keyringState == 2 ? Keyring::Found::Refusal::denied
                                                                    : Keyring::Found::Refusal::locked);
        auto lock = makeLock();
        QCOMPARE(int(lock->status()), int(AdminLock::Status::unreadable));
        QVERIFY(!lock->isKeyringMissing());
        QCOMPARE(int(lock->unreadableBecause()),
                 int(keyringState == 2 ? Keyring::Found::Refusal::denied : Keyring::Found::Refusal::locked));
        QVERIFY(!lock->wasKeyringAsked());
        // Nothing asked unbidden: the lock's first read is one that can't prompt.
        QCOMPARE(keyring.spareUnlockPrompts(), 0);
        QCOMPARE(keyring.finds(), 0);
        QCOMPARE(keyring.unpromptedFinds(), 1);

        if (keyringState != 0)
            keyring.setRefuseReads(!opens);
        lock->unlockKeyring();
        QVERIFY(Answered::settle());
        const int finds = 0;
        QCOMPARE(keyring.finds(), finds + 1);
        QCOMPARE(keyring.unpromptedFinds(), 1);
        if (keyringState == 0)
            QCOMPARE(keyring.spareUnlockPrompts(), 1);
        QCOMPARE(int(lock->status()), after);
        QCOMPARE(lock->wasKeyringAsked(), after == unreadableStatus());
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(keyring.stores(), 0);
        // Turned down, trying again asks once more.
        if (after == unreadableStatus()) {
            lock->unlockKeyring();
            QVERIFY(Answered::settle());
            QCOMPARE(keyring.finds(), finds + 2);
            if (keyringState == 0)
                QCOMPARE(keyring.spareUnlockPrompts(), 2);
        }
    }
    static int unreadableStatus() { return int(AdminLock::Status::unreadable); }

    // A keyring that refuses without saying why: the record is unreadable for a cause not said,
    // told as the keyring not answering with Try again, never as a locked keyring to unlock.
    void aRefusalThatSaysNoCauseIsNotALock() {
        struct Unsaying : FakeKeyring {
            Found findUnprompted(const QString& service, const QString& account) override {
                FakeKeyring::findUnprompted(service, account);
                return {Outcome::refused, {}};
            }
        };
        Unsaying unsaying;
        AdminLock lock(unsaying, dialogs);
        QVERIFY(Answered::settle());
        QCOMPARE(int(lock.status()), int(AdminLock::Status::unreadable));
        QCOMPARE(int(lock.unreadableBecause()), int(Keyring::Found::Refusal::unsaid));
        QCOMPARE(AdminLock::unreadableReason(lock.unreadableBecause()),
                 QStringLiteral("the keyring didn't answer"));
        QVERIFY(!lock.offersKeyringUnlock());
    }

    // While a record may be hidden no admin password is written: a second record would stay
    // beside it. Every way to a new one is refused then.
    void noRecordIsWrittenWhileOneMayBeHidden_data() {
        QTest::addColumn<int>("way"); // 0 setPassword, 1 the reset's prompt, 2 settings, 3 a reveal
        QTest::addRow("set directly") << 0;
        QTest::addRow("after the login password") << 1;
        QTest::addRow("the settings' button") << 2;
        QTest::addRow("a reveal") << 3;
    }
    void noRecordIsWrittenWhileOneMayBeHidden() {
        QFETCH(int, way);
        keyring.lockSpareCollection(false);
        auto lock = makeLock();
        QCOMPARE(int(lock->status()), unreadableStatus());
        dialogs.newPasswords = {twice(QStringLiteral("replaced")), std::nullopt};
        switch (way) {
        case 0:
            QVERIFY(!lock->setPassword(QStringLiteral("replaced")));
            break;
        case 1:
            lock->promptNewPassword(QStringLiteral("Choose a new admin password"), QString());
            break;
        case 2:
            lock->change();
            break;
        case 3:
            QVERIFY(!Answered::unlockRequested(*lock));
            break;
        }
        QVERIFY(Answered::settle());
        QCOMPARE(keyring.stores(), 0);
        QVERIFY(keyring.items().isEmpty());
        QVERIFY(!lock->isUnlocked());
        QCOMPARE(int(lock->status()), unreadableStatus());
        if (way == 1)
            QCOMPARE(
                dialogs.asked.last(),
                QStringLiteral("new: Choose a new admin password / The admin password couldn't be saved to "
                               "the keyring. Try again, and unlock your keyring if your desktop asks."));
        else
            QCOMPARE(dialogs.asked, QStringList());
    }

    // No keyring at first, then one starts (its request on screen, holding the keyring): the lock
    // stops saying there is none as soon as the keyring speaks, and reads the record again.
    void aKeyringStartedLateIsLearnt() {
        keyring.setMissing(true);
        auto lock = makeLock();
        QCOMPARE(int(lock->status()), int(AdminLock::Status::missing));
        keyring.setMissing(false);
        {
            const HeldKeyring held(keyring);
            keyring.announceUnlocked();
            QCOMPARE(int(lock->status()), int(AdminLock::Status::unknown));
            QTRY_COMPARE_WITH_TIMEOUT(keyring.heldCalls(), 1, 20000); // the read again, waiting
        }
        QVERIFY(Answered::settle());
        QCOMPARE(int(lock->status()), int(AdminLock::Status::notSet));
        // The first read and the read again, neither with a prompt.
        QCOMPARE(keyring.unpromptedFinds(), 2);
        QCOMPARE(keyring.finds(), 0);
    }

    // A keyring tells one change by many signals (KeePassXC locking a database: each item's
    // deletion on two paths, then the collection): the lock reads the record once for the first
    // and once more for all the rest, without a prompt, not once for each.
    void aBurstOfChangesIsOneReadMore() {
        storeRecord(AdminPasswordRecord::make(QStringLiteral("admin pass"), 1)->toJson());
        auto lock = makeLock();
        const int reads = keyring.unpromptedFinds();
        for (int signal = 0; signal < 6; ++signal)
            keyring.announceChanged();
        QVERIFY(Answered::settle());
        QCOMPARE(keyring.unpromptedFinds(), reads + 2);
        QCOMPARE(keyring.finds(), 0);
        QCOMPARE(int(lock->status()), int(AdminLock::Status::set));
    }

    // A record missing when the lock was made (or last looked) but there now: the keyring was
    // unlocked since, or another program wrote it. Only its own password opens it.
    void aRecordFoundLaterIsNeverReplacedWithoutItsPassword_data() {
        QTest::addColumn<bool>("beforeOffering"); // else while the new-password dialog is open
        QTest::addColumn<bool>("fromSettings");   // else from a reveal
        QTest::addRow("before offering, reveal") << true << false;
        QTest::addRow("before offering, settings") << true << true;
        QTest::addRow("before saving, reveal") << false << false;
        QTest::addRow("before saving, settings") << false << true;
    }
    void aRecordFoundLaterIsNeverReplacedWithoutItsPassword() {
        QFETCH(bool, beforeOffering);
        QFETCH(bool, fromSettings);
        auto lock = makeLock();
        QVERIFY(!lock->isSet());
        const QByteArray json = AdminPasswordRecord::make(QStringLiteral("the old one"))->toJson();
        if (beforeOffering)
            storeRecord(json);
        else
            dialogs.whileAskingNew = [&] { storeRecord(json); };
        dialogs.newPasswords = {twice(QStringLiteral("replaced")), twice(QStringLiteral("replaced"))};
        dialogs.unlockAnswers = {{Choice::cancel, {}}};
        if (fromSettings) {
            lock->change();
            QVERIFY(Answered::settle());
        } else
            QVERIFY(!Answered::unlockRequested(*lock));
        QCOMPARE(dialogs.asked.last(), firstTry);
        QCOMPARE(dialogs.asked.size(), beforeOffering ? 1 : 2);
        QCOMPARE(keyring.items().first().data, json);
        QCOMPARE(keyring.stores(), 0);
        QVERIFY(lock->isSet() && !lock->isUnlocked());
    }

    // A record refused at first turns out absent once the keyring opens: a reveal, or the
    // settings' button, offers to set an admin password rather than asking for one never set.
    void aRefusedRecordFoundAbsentOffersANewOne_data() {
        QTest::addColumn<bool>("fromSettings"); // else from a reveal
        QTest::addColumn<QString>("offered");
        QTest::addRow("reveal") << false
                                << QStringLiteral(
                                       "new: Set an admin password / Saved passwords are locked behind an "
                                       "admin password. Choose one now; you'll need it to show or copy "
                                       "any saved password.");
        QTest::addRow("settings")
            << true
            << QStringLiteral(
                   "new: Set an admin password / You'll need it to show or copy any saved password.");
    }
    void aRefusedRecordFoundAbsentOffersANewOne() {
        QFETCH(bool, fromSettings);
        QFETCH(QString, offered);
        keyring.setRefuseReads(true);
        auto lock = makeLock();
        QVERIFY(lock->isSet());
        QVERIFY(lock->isRefused());
        keyring.setRefuseReads(false);
        dialogs.newPasswords = {twice(QStringLiteral("admin pass")), twice(QStringLiteral("admin pass"))};
        if (fromSettings) {
            lock->change();
            QVERIFY(Answered::settle());
        } else {
            QVERIFY(Answered::unlockRequested(*lock));
        }
        QCOMPARE(dialogs.asked, QStringList{offered});
        QVERIFY(lock->isUnlocked());
        QVERIFY(!lock->isRefused());
        QVERIFY(lock->verify(QStringLiteral("admin pass")));
    }

    void anUnlockRestoresAnOlderRecordAtTheNewRounds_data() {
        QTest::addColumn<qint64>("rounds");
        QTest::addColumn<bool>("restored");
        QTest::addRow("one round") << qint64(1) << true;
        QTest::addRow("a hundred thousand rounds") << qint64(100000) << true;
        QTest::addRow("the oldest records' rounds") << qint64(200000) << true;
        QTest::addRow("just below the new rounds") << qint64(599999) << true;
        QTest::addRow("the new rounds") << qint64(600000) << false;
        QTest::addRow("more than the new rounds") << qint64(700000) << false;
    }
    void anUnlockRestoresAnOlderRecordAtTheNewRounds() {
        QFETCH(qint64, rounds);
        QFETCH(bool, restored);
        const QByteArray salt = "0123456789abcdef";
        const AdminPasswordRecord older{
            salt, *AdminPasswordRecord::derive(QStringLiteral("right one"), salt, rounds), rounds};
        storeRecord(older.toJson());
        auto lock = makeLock();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("right one")}};
        QVERIFY(Answered::unlockRequested(*lock));
        // The check was hashed off the window's thread, the alert showing it busy meanwhile.
        QCOMPARE(dialogs.worked, QStringList{QStringLiteral("Unlock passwords")});
        // (A check of a round or a few may be done before the window's thread gets round to any.)
        if (rounds >= 100000)
            QVERIFY(dialogs.eventsWhileWorking);
        QCOMPARE(keyring.stores(), restored ? 1 : 0);
        const std::optional<AdminPasswordRecord> now =
            AdminPasswordRecord::fromJson(keyring.items().first().data);
        QVERIFY(now);
        QCOMPARE(now->rounds, restored ? qint64(600000) : rounds);
        QCOMPARE(now->salt != salt, restored);
        QVERIFY(now->accepts(QStringLiteral("right one")));
        QVERIFY(lock->isUnlocked());
    }

    // The screen locks (or the idle timer fires, or "Lock now") while the typed password is
    // checked: the lock wins and the passwords stay locked. The password is checked against the
    // record read for the click: one read of it in all (each can be a keyring dialog).
    void aLockDuringAnUnlockWins() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("right one")));
        QVERIFY(Answered::settle());
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("right one")}};
        std::optional<bool> answer;
        OffThread::hold(OffThread::Lane::hashing);
        const int finds = keyring.finds();
        lock->requestUnlock(nullptr, [&](bool unlocked) { answer = unlocked; });
        TRY_COMPARE(dialogs.worked.size(), 1);
        QCOMPARE(keyring.finds() - finds, 1);
        QVERIFY(!answer);
        lock->lock();
        OffThread::release(OffThread::Lane::hashing);
        TRY_VERIFY(answer.has_value());
        QVERIFY(Answered::settle());
        QCOMPARE(*answer, false);
        QVERIFY(!lock->isUnlocked());
        QVERIFY(!lock->isLockArmed());
        QCOMPARE(keyring.finds() - finds, 1);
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
        QVERIFY(Answered::unlockRequested(*lock));
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY2(dialogs.asked.first().endsWith(ending), qPrintable(dialogs.asked.first()));
        QVERIFY(lock->isLockArmed());
        QCOMPARE(lock->armedDelay(), std::chrono::milliseconds(10 * minutes));
    }

    void threeWrongPasswordsEndTheRequest() {
        storeRecord(AdminPasswordRecord{
            "0123456789abcdef",
            *AdminPasswordRecord::derive(QStringLiteral("right one"), "0123456789abcdef", 600000), 600000}
                        .toJson());
        auto lock = makeLock();
        const FakeKeyring::Key key{adminService, QStringLiteral("admin-password")};
        for (int round = 0; round < 2; ++round) {
            dialogs.asked.clear();
            dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("a")},
                                     {Choice::unlock, QStringLiteral("b")},
                                     {Choice::unlock, QStringLiteral("c")},
                                     {Choice::unlock, QStringLiteral("right one")}};
            const int reads = keyring.findsOf(key);
            QVERIFY(!Answered::unlockRequested(*lock));
            // No fourth dialog, and the next request starts again with three tries.
            QCOMPARE(dialogs.asked, (QStringList{firstTry, wrongTry, wrongTry}));
            QVERIFY(!lock->isUnlocked());
            // One read of the record for the request, whatever was typed: each read can be one more
            // keyring dialog.
            QCOMPARE(keyring.findsOf(key), reads + 1);
        }
        dialogs.asked.clear();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("x")},
                                 {Choice::unlock, QStringLiteral("right one")}};
        QVERIFY(Answered::unlockRequested(*lock));
        QCOMPARE(dialogs.asked, (QStringList{firstTry, wrongTry}));
        // Unlocked, a request asks nothing and restarts the period.
        dialogs.asked.clear();
        QVERIFY(Answered::unlockRequested(*lock));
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
        const bool saved = Answered::unlockRequested(*lock);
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
            QVERIFY(keyring.items().isEmpty());
            QVERIFY(!lock->isUnlocked() && !lock->isSet());
        }
    }

    void aRefusedSaveAsksAgainAndKeepsTheOldRecord() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("old password")));
        keyring.setRefuseWrites(true);
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("old password")}};
        dialogs.newPasswords = {twice(QStringLiteral("new password"))};
        lock->change();
        QVERIFY(Answered::settle());
        QCOMPARE(dialogs.asked.last(),
                 QStringLiteral(
                     "new: Change admin password / The admin password couldn't be saved to the keyring. "
                     "Try again, and unlock your keyring if your desktop asks."));
        QVERIFY(lock->isSet());
        QVERIFY(lock->verify(QStringLiteral("old password")));
    }

    void changeAsksForTheCurrentPasswordEvenWhenUnlocked() {
        auto lock = makeLock();
        QVERIFY(lock->setPassword(QStringLiteral("current one")));
        QVERIFY(lock->unlock(QStringLiteral("current one")));
        dialogs.unlockAnswers = {{Choice::cancel, {}}};
        lock->change();
        QVERIFY(Answered::settle());
        QCOMPARE(dialogs.asked, QStringList{firstTry});
        QVERIFY(!lock->isUnlocked());
        QVERIFY(lock->verify(QStringLiteral("current one")));

        dialogs.asked.clear();
        dialogs.unlockAnswers = {{Choice::unlock, QStringLiteral("current one")}};
        dialogs.newPasswords = {twice(QStringLiteral("next one"))};
        lock->change();
        QVERIFY(Answered::settle());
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
        TRY_VERIFY(!lock->isUnlocked());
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
        keyring.setRefuseReads(true); // an unreadable record: only this way replaces it
        auto lock = makeLock();
        keyring.setRefuseReads(false);
        storeRecord("not a record");
        loginResult = Result(result);
        dialogs.unlockAnswers = {{Choice::forgot, {}}};
        dialogs.loginPasswords = {QStringLiteral("my login")};
        dialogs.newPasswords = {twice(QStringLiteral("brand new"))};
        QVERIFY(!Answered::unlockRequested(*lock)); // the action that asked is not repeated
        QCOMPARE(checkedLogins, QStringList{QStringLiteral("my login")});
        QStringList expected{damagedTry, QStringLiteral("login: reset the Tamrel Studio admin password")};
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
        QCOMPARE(keyring.items().size(), 1);
        QVERIFY(lock->isUnlocked());
        qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault");
        QVERIFY(lock->removeForTests());
        QVERIFY(keyring.items().isEmpty());
        QVERIFY(!lock->isSet() && !lock->isUnlocked());
    }
};

TAMREL_TEST(AdminLockTest)

} // namespace AdminLockTestFile
#include "AdminLockTest.moc"
