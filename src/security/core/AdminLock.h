#pragma once

#include "security/core/AdminLockDialogs.h"
#include "security/core/AdminPasswordRecord.h"
#include "security/core/LoginPassword.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Keyring;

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

    bool isUnlocked() const { return m_unlocked; }
    // An admin password exists, readable or not.
    bool isSet() const { return m_set; }

    enum class RecordState {
        absent,
        present,
        // Refused by the keyring, undecodable, or rounds PBKDF2 can't take: never read as "not
        // set", so no new password can replace it without the login password.
        unreadable,
    };
    struct ReadRecord {
        RecordState state = RecordState::absent;
        std::optional<AdminPasswordRecord> record;
    };
    ReadRecord readRecord() const;
    bool writeRecord(const AdminPasswordRecord& record);
    bool verify(const QString& password) const;
    // Stores a new record for any text (the dialogs ask for 6 characters); refreshes isSet.
    bool setPassword(const QString& password);
    // Deletes the record and locks; refused (false) unless BRINDLEPAD_KEYCHAIN_SERVICE is set, so
    // the user's own record is never the one deleted.
    bool removeForTests();

    void lock();
    // Checks `password` and unlocks without a dialog.
    bool unlock(const QString& password);
    // (Re)arms the auto-lock for the full period.
    void scheduleLock();
    // The way to every reveal or copy: true when saved passwords may be used now, after asking.
    bool requestUnlock();
    bool promptNewPassword(const QString& title, const QString& message);
    // Set or change the password (the settings button).
    void change();
    // Replaces a forgotten password once the login password is confirmed; returns at once.
    void resetWithLoginPassword();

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
    // isUnlocked or isSet changed.
    void changed();

private:
    struct Unread {};
    // Made without reading the record yet, so the shared lock exists before the keyring is
    // waited for.
    AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, Unread);

    // The new-password dialog; with `overNone`, a record found right before saving (one that was
    // locked or not yet read) is never replaced: the result is then false and isSet true.
    bool promptNewPassword(const QString& title, const QString& message, bool overNone);
    // The record's check, hashed off the window's thread while the dialogs show `title` busy.
    bool accepts(const AdminPasswordRecord& record, const QString& password, const QString& title);
    // Unlocks after `password` was accepted, first storing a record made at fewer rounds than
    // new ones again at the new count.
    void opened(const AdminPasswordRecord& record, const QString& password);
    void setUnlocked(bool unlocked);
    void refreshIsSet();
    void loginChecked(LoginPassword::Result result);

    Keyring& m_keyring;
    AdminLockDialogs* m_dialogs;
    LoginCheck m_loginCheck;
    std::chrono::milliseconds m_minute{std::chrono::minutes(1)};
    QTimer m_lockTimer;
    bool m_unlocked = false;
    bool m_set = false;
    // A request is asking or waiting: a second reveal clicked meanwhile doesn't start another.
    bool m_asking = false;
};
