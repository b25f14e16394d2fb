#pragma once

#include "security/core/AdminLockDialogs.h"
#include "security/core/AdminPasswordRecord.h"
#include "security/core/Keyring.h"
#include "security/core/LoginPassword.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

// Whether saved login passwords may be shown or copied now. Unlocked only after the admin
// password was typed (or a new one saved); locks again after the chosen minutes, when the
// computer sleeps, the screen locks, the session is switched away, and on request. Every launch
// starts locked. The admin password is kept only as a salted hash in the keyring.
class AdminLock : public QObject {
    Q_OBJECT
public:
    // Checks the login password off the window's thread and answers on it.
    using LoginCheck =
        std::function<void(const QString& password, std::function<void(LoginPassword::Result)> done)>;

    AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, QObject* parent = nullptr);

    // The process-wide lock, on the system keyring and watching the lock triggers; its dialogs
    // are silent until the screens set theirs.
    static AdminLock& shared();
    // Runs `setUp` on the shared lock when it is first made (at once when it exists already), so
    // the shell gives it dialogs and triggers without reading the keyring at start.
    static void whenShared(std::function<void(AdminLock&)> setUp);
    void setDialogs(AdminLockDialogs& dialogs) { m_dialogs = &dialogs; }
    void setLoginCheck(LoginCheck check) { m_loginCheck = std::move(check); }
    // How long one minute of the auto-lock lasts (shorter in tests).
    void setMinuteLength(std::chrono::milliseconds minute) { m_minute = minute; }
    // The rounds of new records (fewer in tests run under valgrind, where a hash takes seconds).
    void setNewRounds(qint64 rounds) { m_newRounds = rounds; }

    bool isUnlocked() const { return m_unlocked; }
    // An admin password exists, readable or not.
    bool isSet() const { return m_set; }
    // Whether a record is stored is known (a read answered, or one is set or open): until then
    // isSet() is false for want of an answer, not because none is stored.
    bool isKnown() const { return m_known || m_set || m_unlocked; }
    // The last read found no keyring at all: whether a record is stored can't be known, and no
    // admin password can be asked for or set.
    bool isKeyringMissing() const { return m_missing; }
    // The last read was refused (the keyring locked, its unlock turned down, or no keyring): a
    // record may be there or not, and isSet() says one is until a read tells. Read again when
    // the user tries again, and without a prompt once the keyring is unlocked elsewhere.
    bool isRefused() const { return m_refused; }
    // A keyring is there but the record can't be read from it: it refused, or a locked collection
    // that lists nothing may hold it. Why, as the keyring told it.
    bool isUnreadable() const { return m_refused && !m_missing; }
    Keyring::Found::Refusal unreadableBecause() const { return m_refusal; }
    // The user asked the keyring (or stopped waiting for it) and the record stayed unreadable:
    // what is offered now is to try again.
    bool wasKeyringAsked() const { return m_keyringAsked; }
    // Unreadable behind a locked collection the user hasn't been asked to open yet: the way on
    // offered is the keyring's unlock, not a plain try again.
    bool offersKeyringUnlock() const {
        return isUnreadable() && m_refusal == Keyring::Found::Refusal::locked && !m_keyringAsked;
    }
    // Unreadable until the keyring allows the program, which it hasn't been asked to yet
    // (KeePassXC's access request): the way on offered is to ask it.
    bool offersAccessRequest() const {
        return isUnreadable() && m_refusal == Keyring::Found::Refusal::unasked && !m_keyringAsked;
    }
    // A read of the record has been out a while: a prompt is open, or another call holds the
    // keyring. The user may stop waiting.
    bool isWaiting() const { return m_waiting; }

    // What the views show, from the flags above.
    enum class Status { unknown, missing, unreadable, notSet, set };
    Status status() const;
    // "a keyring is locked": why the record can't be read, for the views' sentences.
    static QString unreadableReason(Keyring::Found::Refusal refusal);

    enum class RecordState {
        absent,
        present,
        // Refused by the keyring: never read as "not set", so no new password can replace it
        // without the login password.
        unreadable,
        // Read, but undecodable or with rounds outside what a check may take: trying again can't
        // help, only the login-password reset can.
        damaged,
    };
    struct ReadRecord {
        RecordState state = RecordState::absent;
        std::optional<AdminPasswordRecord> record;
        // Unreadable because there is no keyring at all.
        bool missing = false;
        // Why it was unreadable.
        Keyring::Found::Refusal refusal = Keyring::Found::Refusal::unsaid;
    };
    // Whether the passwords may be used now, answered once the keyring and the hash have.
    using Answer = std::function<void(bool)>;

    // These block while the keyring and the hash answer: the self-test's and tests' way. The
    // screens use requestUnlock, change and resetWithLoginPassword, which never wait.
    ReadRecord readRecord() const;
    bool writeRecord(const AdminPasswordRecord& record);
    bool verify(const QString& password) const;
    // Stores a new record for any text (the dialogs ask for 6 characters); refreshes isSet.
    bool setPassword(const QString& password);
    // Checks `password` and unlocks without a dialog.
    bool unlock(const QString& password);
    // Deletes the record and locks; refused (false) unless BRINDLEPAD_KEYCHAIN_SERVICE is set, so
    // the user's own record is never the one deleted.
    bool removeForTests();

    // Locks, and drops the answer of every unlock still out: a lock always wins.
    void lock();
    // (Re)arms the auto-lock for the full period.
    void scheduleLock();
    // The way to every reveal or copy: asks, then answers `done` on `context` (dropped when the
    // context is gone by then) with whether saved passwords may be used now.
    void requestUnlock(QObject* context = nullptr, Answer done = {});
    void promptNewPassword(const QString& title, const QString& message, Answer done = {});
    // Set or change the password (the settings button).
    void change();
    // Replaces a forgotten password once the login password is confirmed; returns at once.
    void resetWithLoginPassword();

    // Reads again whether a record is stored, and so whether there is a keyring at all ("Try
    // again" once one was started); never waits, and never asks the user: a record behind a locked
    // keyring is told so, with the way to unlock it, until the user asks for it.
    void refreshIsSet(std::function<void()> then = {});
    // The user asks the keyring to unlock what may hold the record: the unlocks turned down so
    // far may be asked again, and one read that may prompt follows. Never waits.
    void unlockKeyring(std::function<void()> then = {});

    // The user stops waiting: a keyring call held by an unlock prompt ends refused.
    void endWait();

    bool isLockArmed() const { return m_lockTimer.isActive(); }
    std::chrono::milliseconds armedDelay() const { return m_lockTimer.intervalAsDuration(); }

    static constexpr const char* minutesKey = "adminAutoLockMinutes";
    static const QList<int> minuteChoices;
    static constexpr int maxMinutes = 24 * 60;
    // The stored minutes, or 5 when absent, 0 or negative (at most a day).
    static int autoLockMinutes();
    // "1 minute", "5 minutes".
    static QString minutesText(int minutes);

    static constexpr const char* resetReason = "reset the Tamrel Studio admin password";

Q_SIGNALS:
    // isUnlocked, isSet or isKnown changed.
    void changed();

private:
    struct Unread {};
    // Made without reading the record yet, so the shared lock exists before the keyring answers.
    AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, Unread);

    static ReadRecord decode(const Keyring::Found& found);
    // `done` wrapped so that it isn't called once `context` is gone.
    static Answer replyTo(QObject* context, Answer done);
    enum class Asking {
        // A locked keyring may be asked to unlock (what it turned down before stays so).
        prompted,
        // A locked keyring isn't asked to unlock for it.
        unprompted,
        // The user asked for the keyring to be unlocked: an answer still unreadable is theirs.
        byTheUser,
    };
    void readRecordLater(std::function<void(ReadRecord)> done, Asking asking = Asking::prompted);
    // Reads again whether a record is stored, then `then`, asking as `asking` says.
    void readAgain(Asking asking, std::function<void()> then);
    // Reads the record, then asks for its password, or offers a new one when none is stored.
    void askOrOfferNew(Answer finish);
    // Takes whether a record is there from the `number`th read started.
    void noteRead(const ReadRecord& read, quint64 number, bool askedByUser = false);
    void setWaiting(bool waiting);
    // The keyring was heard to change: the record is read again without a prompt.
    void keyringChanged();
    void setPasswordLater(const QString& password, Answer done);
    // The new-password dialog; with `overNone`, a record found right before saving (one that was
    // locked or not yet read) is never replaced: the answer is then false and isSet true.
    void askNewPassword(const QString& title, const QString& info, bool overNone, Answer done);
    // One showing of the unlock dialog and the check of what was typed.
    // `known`: the record as read for the click that asks, so that a typed password is checked
    // against it without another read (each read can be one more keyring dialog).
    void askUnlock(int attempt, const QString& info, Answer finish,
                   std::optional<AdminPasswordRecord> known = std::nullopt);
    void checkTyped(int attempt, const ReadRecord& read, const QString& password, quint64 locks,
                    Answer finish);
    // After `password` was accepted: unlocks, then stores a record made at fewer rounds than new
    // ones again at the new count.
    void opened(const AdminPasswordRecord& record, const QString& password);
    void setUnlocked(bool unlocked);
    void loginChecked(LoginPassword::Result result);

    Keyring& m_keyring;
    AdminLockDialogs* m_dialogs;
    LoginCheck m_loginCheck;
    std::chrono::milliseconds m_minute{std::chrono::minutes(1)};
    qint64 m_newRounds = AdminPasswordRecord::writtenRounds;
    QTimer m_lockTimer;
    bool m_unlocked = false;
    bool m_set = false;
    bool m_known = false;
    bool m_missing = false;
    bool m_refused = false;
    Keyring::Found::Refusal m_refusal = Keyring::Found::Refusal::unsaid;
    bool m_keyringAsked = false;
    bool m_waiting = false;
    // Reads of the record out now, and the moment after which one out counts as a wait.
    int m_readsOut = 0;
    QTimer m_waitDelay;
    // The keyring is watched for changes (the record is then read again, without a prompt), one
    // read at a time.
    bool m_watching = false;
    bool m_rereading = false;
    bool m_changedMeanwhile = false;
    // A request is asking or waiting: a second reveal clicked meanwhile doesn't start another.
    bool m_asking = false;
    // Counts the locks: an unlock whose check started before the latest lock never opens.
    quint64 m_locks = 0;
    quint64 m_reads = 0;
    quint64 m_noted = 0;
};
