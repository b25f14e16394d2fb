#include "security/core/AdminLock.h"

#include "model/core/Fmt.h"
#include "security/core/OffThread.h"
#include "security/core/SecretMemory.h"
#include "security/core/Vault.h"

#include <QPointer>
#include <QSettings>
#include <QTextBoundaryFinder>
#include <QThread>

#include <memory>
#include <utility>

namespace {

const QString adminLockAccount = QStringLiteral("admin-password");
const QString adminLockLabel = QStringLiteral("Tamrel Studio admin password");
const QString adminLockUnlockTitle = QStringLiteral("Unlock passwords");
const QString adminLockUnreadable =
    QStringLiteral("The admin password couldn't be read from this computer's keyring. Try again.");
// A record that reads but can't be checked stays so: only the reset replaces it.
const QString adminLockDamaged =
    QStringLiteral("The admin password saved in this computer's keyring can't be checked. Choose “Forgot…” "
                   "to set a new one after confirming your login password.");
constexpr int adminLockMinimumLength = 6;

QString adminLockService() {
    return Vault::service() + QStringLiteral(".admin");
}

// Characters as the user sees them: an emoji or an accented letter counts once.
int adminLockPerceivedLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void adminLockCheckInBackground(QObject* context, const QString& password,
                                std::function<void(LoginPassword::Result)> done) {
    auto result = std::make_shared<LoginPassword::Result>(LoginPassword::Result::refused);
    QThread* check = QThread::create(
        [password, result] { *result = LoginPassword::check(LoginPassword::currentUser(), password); });
    QObject::connect(check, &QThread::finished, context, [result, done = std::move(done)] { done(*result); });
    QObject::connect(check, &QThread::finished, check, &QObject::deleteLater);
    check->start();
}

} // namespace

const QList<int> AdminLock::minuteChoices{1, 5, 15, 30, 60};

AdminLock::AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, QObject* parent)
    : AdminLock(keyring, dialogs, Unread()) {
    setParent(parent);
    refreshIsSet();
}

AdminLock::AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, Unread)
    : m_keyring(keyring), m_dialogs(&dialogs) {
    m_loginCheck = [this](const QString& password, std::function<void(LoginPassword::Result)> done) {
        adminLockCheckInBackground(this, password, std::move(done));
    };
    m_lockTimer.setSingleShot(true);
    connect(&m_lockTimer, &QTimer::timeout, this, &AdminLock::lock);
    // A read that answers at once (most do) never shows as a wait.
    m_waitDelay.setSingleShot(true);
    m_waitDelay.setInterval(300);
    connect(&m_waitDelay, &QTimer::timeout, this, [this] { setWaiting(m_readsOut > 0); });
}

namespace {
AdminLock* sharedAdminLock = nullptr;
std::function<void(AdminLock&)> sharedAdminLockSetUp;
} // namespace

AdminLock& AdminLock::shared() {
    if (!sharedAdminLock) {
        static SilentAdminLockDialogs silent;
        // Made at once; whether a record exists follows when the keyring answers.
        sharedAdminLock = new AdminLock(Keyring::system(), silent, Unread());
        if (sharedAdminLockSetUp)
            sharedAdminLockSetUp(*sharedAdminLock);
        sharedAdminLock->refreshIsSet();
    }
    return *sharedAdminLock;
}

void AdminLock::whenShared(std::function<void(AdminLock&)> setUp) {
    if (sharedAdminLock)
        setUp(*sharedAdminLock);
    else
        sharedAdminLockSetUp = std::move(setUp);
}

AdminLock::ReadRecord AdminLock::decode(const Keyring::Found& found) {
    switch (found.outcome) {
    case Keyring::Outcome::notFound:
        // A locked collection that lists nothing may hold it: no password is set in its place.
        if (found.mayBeHidden)
            return {RecordState::unreadable, std::nullopt, false, Keyring::Found::Refusal::locked};
        return {RecordState::absent, std::nullopt};
    case Keyring::Outcome::refused:
        return {RecordState::unreadable, std::nullopt, found.missing, found.refusal};
    case Keyring::Outcome::found:
        SecretMemory::secretRead();
        break;
    }
    std::optional<AdminPasswordRecord> record = AdminPasswordRecord::fromJson(found.data);
    if (!record)
        return {RecordState::damaged, std::nullopt};
    return {RecordState::present, std::move(record)};
}

AdminLock::Answer AdminLock::replyTo(QObject* context, Answer done) {
    if (!done)
        return [](bool) {};
    if (!context)
        return done;
    return [target = QPointer<QObject>(context), done = std::move(done)](bool answer) {
        if (target)
            done(answer);
    };
}

AdminLock::ReadRecord AdminLock::readRecord() const {
    return decode(m_keyring.find(adminLockService(), adminLockAccount));
}

void AdminLock::readRecordLater(std::function<void(ReadRecord)> done, Asking asking) {
    const quint64 read = ++m_reads;
    if (m_readsOut++ == 0)
        m_waitDelay.start();
    auto noted = [this, read, asking, done = std::move(done)](const Keyring::Found& found) {
        if (--m_readsOut == 0) {
            m_waitDelay.stop();
            setWaiting(false);
        }
        const ReadRecord record = decode(found);
        noteRead(record, read, asking == Asking::byTheUser);
        done(record);
    };
    if (asking == Asking::unprompted)
        m_keyring.findUnpromptedLater(this, adminLockService(), adminLockAccount, std::move(noted));
    else if (asking == Asking::byTheUser)
        // The record must be known absent before one is made: what may hide it is asked too.
        m_keyring.findHiddenLater(this, adminLockService(), adminLockAccount, std::move(noted));
    else
        m_keyring.findLater(this, adminLockService(), adminLockAccount, std::move(noted));
}

bool AdminLock::writeRecord(const AdminPasswordRecord& record) {
    return m_keyring.storeChecked(adminLockService(), adminLockAccount, adminLockLabel, record.toJson());
}

bool AdminLock::verify(const QString& password) const {
    const ReadRecord read = readRecord();
    return read.record && read.record->accepts(password);
}

bool AdminLock::setPassword(const QString& password) {
    // A record that may be hidden (a locked collection) would stay beside the new one.
    const ReadRecord before = readRecord();
    if (before.state == RecordState::unreadable) {
        noteRead(before, ++m_reads);
        return false;
    }
    const std::optional<AdminPasswordRecord> record = AdminPasswordRecord::make(password, m_newRounds);
    const bool saved = record && writeRecord(*record);
    noteRead(readRecord(), ++m_reads);
    return saved;
}

void AdminLock::setPasswordLater(const QString& password, Answer done) {
    OffThread::run<std::optional<AdminPasswordRecord>>(
        OffThread::Lane::hashing, this,
        [password, rounds = m_newRounds] { return AdminPasswordRecord::make(password, rounds); },
        [this, done = std::move(done)](const std::optional<AdminPasswordRecord>& record) {
            const auto saved = [this, done](bool saved) {
                readAgain(Asking::prompted, [done, saved] { done(saved); });
            };
            if (!record) {
                saved(false);
                return;
            }
            // Read right before writing: a record the keyring can't show now (a locked collection
            // that may hold it) would stay beside the new one, so none is written then.
            readRecordLater([this, saved, json = record->toJson()](const ReadRecord& read) {
                if (read.state == RecordState::unreadable) {
                    saved(false);
                    return;
                }
                m_keyring.storeLater(this, adminLockService(), adminLockAccount, adminLockLabel, json, saved);
            });
        });
}

bool AdminLock::unlock(const QString& password) {
    const ReadRecord read = readRecord();
    if (!read.record || !read.record->accepts(password))
        return false;
    if (read.record->isWeakerThanNew(m_newRounds))
        if (const std::optional<AdminPasswordRecord> stronger =
                AdminPasswordRecord::make(password, m_newRounds))
            writeRecord(*stronger);
    setUnlocked(true);
    scheduleLock();
    return true;
}

bool AdminLock::removeForTests() {
    if (!qEnvironmentVariableIsSet(Vault::serviceVariable))
        return false;
    m_keyring.remove(adminLockService(), adminLockAccount);
    if (m_set || !m_known) {
        m_set = false;
        m_known = true;
        Q_EMIT changed();
    }
    lock();
    return true;
}

void AdminLock::opened(const AdminPasswordRecord& record, const QString& password) {
    setUnlocked(true);
    scheduleLock();
    if (!record.isWeakerThanNew(m_newRounds))
        return;
    // Same password, new salt; when the keyring doesn't take it the older record stays.
    OffThread::run<std::optional<AdminPasswordRecord>>(
        OffThread::Lane::hashing, this,
        [password, rounds = m_newRounds] { return AdminPasswordRecord::make(password, rounds); },
        [this](const std::optional<AdminPasswordRecord>& stronger) {
            if (stronger)
                m_keyring.storeLater(this, adminLockService(), adminLockAccount, adminLockLabel,
                                     stronger->toJson(), [](bool) {});
        });
}

void AdminLock::lock() {
    ++m_locks;
    m_lockTimer.stop();
    setUnlocked(false);
}

void AdminLock::scheduleLock() {
    m_lockTimer.start(autoLockMinutes() * m_minute);
}

void AdminLock::requestUnlock(QObject* context, Answer done) {
    const Answer reply = replyTo(context, std::move(done));
    if (m_unlocked) {
        scheduleLock();
        reply(true);
        return;
    }
    if (m_asking) {
        reply(false);
        return;
    }
    m_asking = true;
    askOrOfferNew([this, reply](bool answer) {
        m_asking = false;
        reply(answer);
    });
}

void AdminLock::askOrOfferNew(Answer finish) {
    // Read afresh: a record refused before may be readable now, or found absent (an unlocked
    // keyring), and one missing before may be there now. The click is the user asking: the
    // keyring may ask again to unlock what it turned down.
    m_keyring.askAgain();
    readRecordLater(
        [this, finish](const ReadRecord& read) {
            // No admin password typed can open a record the keyring doesn't give: the banner and the
            // settings say why, with the way to unlock the keyring.
            if (read.state == RecordState::unreadable && !read.missing) {
                finish(false);
                return;
            }
            if (read.state != RecordState::absent) {
                askUnlock(
                    0,
                    read.state == RecordState::unreadable ? adminLockUnreadable
                    : read.state == RecordState::damaged
                        ? adminLockDamaged
                        : QStringLiteral("Enter the admin password to show and copy saved passwords. They "
                                         "lock again after ") +
                              minutesText(autoLockMinutes()) + QLatin1Char('.'),
                    finish, read.record);
                return;
            }
            askNewPassword(
                QStringLiteral("Set an admin password"),
                QStringLiteral(
                    "Saved passwords are locked behind an admin password. Choose one now; you'll need it "
                    "to show or copy any saved password."),
                true, [this, finish](bool saved) {
                    if (saved)
                        finish(true);
                    else if (!m_set || m_refused)
                        finish(false);
                    else
                        askOrOfferNew(finish);
                });
        },
        Asking::byTheUser);
}

void AdminLock::askUnlock(int attempt, const QString& info, Answer finish,
                          std::optional<AdminPasswordRecord> known) {
    if (attempt == 3) {
        finish(false);
        return;
    }
    const AdminLockDialogs::UnlockAnswer answer = m_dialogs->askAdminPassword(info);
    if (answer.choice == AdminLockDialogs::UnlockChoice::cancel) {
        finish(false);
        return;
    }
    if (answer.choice == AdminLockDialogs::UnlockChoice::forgot) {
        m_asking = false;
        resetWithLoginPassword();
        finish(false);
        return;
    }
    const quint64 locks = m_locks;
    const QString password = answer.password;
    if (known) {
        checkTyped(attempt, {RecordState::present, known}, password, locks, finish);
        return;
    }
    // An admin password typed is the user asking: a keyring unlock turned down before is asked again.
    m_keyring.askAgain();
    readRecordLater([this, attempt, password, locks,
                     finish](const ReadRecord& read) { checkTyped(attempt, read, password, locks, finish); },
                    Asking::byTheUser);
}

void AdminLock::checkTyped(int attempt, const ReadRecord& read, const QString& password, quint64 locks,
                           Answer finish) {
    if (!read.record) {
        askUnlock(attempt + 1,
                  read.state == RecordState::damaged ? adminLockDamaged
                  : read.state == RecordState::unreadable
                      ? adminLockUnreadable
                      : QStringLiteral("That isn't the admin password. Try again."),
                  finish);
        return;
    }
    m_dialogs->working(adminLockUnlockTitle);
    const AdminPasswordRecord record = *read.record;
    OffThread::run<bool>(
        OffThread::Lane::hashing, this, [record, password] { return record.accepts(password); },
        [this, attempt, record, password, locks, finish](bool accepted) {
            m_dialogs->doneWorking();
            // Locked while the keyring or the hash answered: the lock wins.
            if (locks != m_locks) {
                finish(false);
                return;
            }
            if (!accepted) {
                // The same record: it was read for this unlock moments ago.
                askUnlock(attempt + 1, QStringLiteral("That isn't the admin password. Try again."), finish,
                          record);
                return;
            }
            opened(record, password);
            finish(true);
        });
}

void AdminLock::promptNewPassword(const QString& title, const QString& message, Answer done) {
    askNewPassword(
        title, message, false, done ? std::move(done) : [](bool) {});
}

void AdminLock::askNewPassword(const QString& title, const QString& info, bool overNone, Answer done) {
    QString shown = info;
    std::optional<AdminLockDialogs::NewPassword> typed;
    for (;;) {
        typed = m_dialogs->askNewPassword(title, shown);
        if (!typed) {
            done(false);
            return;
        }
        if (adminLockPerceivedLength(typed->first) < adminLockMinimumLength) {
            shown = QStringLiteral("Use at least 6 characters.");
            continue;
        }
        if (typed->first.normalized(QString::NormalizationForm_C) !=
            typed->second.normalized(QString::NormalizationForm_C)) {
            shown = QStringLiteral("The two passwords don't match.");
            continue;
        }
        break;
    }
    const QString password = typed->first;
    m_keyring.askAgain();
    const auto save = [this, title, overNone, done, password] {
        const quint64 locks = m_locks;
        m_dialogs->working(title);
        setPasswordLater(password, [this, title, overNone, done, locks](bool saved) {
            m_dialogs->doneWorking();
            // A first password found a record there after all: it isn't replaced.
            if (!saved && overNone && m_set) {
                done(false);
                return;
            }
            if (!saved) {
                askNewPassword(
                    title,
                    QStringLiteral("The admin password couldn't be saved to the keyring. Try again, "
                                   "and unlock your keyring if your desktop asks."),
                    overNone, done);
                return;
            }
            // Saved; a lock that came meanwhile still keeps the passwords locked.
            if (locks != m_locks) {
                done(false);
                return;
            }
            setUnlocked(true);
            scheduleLock();
            done(true);
        });
    };
    if (!overNone) {
        save();
        return;
    }
    // Setting a first password needs no old one, so it may only go where none is.
    readAgain(Asking::prompted, [this, done, save] {
        if (m_set)
            done(false);
        else
            save();
    });
}

void AdminLock::change() {
    const auto go = [this] {
        // Still unreadable: the settings say why and offer the keyring's unlock again.
        if (isUnreadable())
            return;
        if (m_set) {
            lock();
            requestUnlock(this, [this](bool unlocked) {
                if (unlocked)
                    promptNewPassword(QStringLiteral("Change admin password"),
                                      QStringLiteral("Choose a new admin password."));
            });
            return;
        }
        // A record found right before saving asks for its password instead.
        askNewPassword(QStringLiteral("Set an admin password"),
                       QStringLiteral("You'll need it to show or copy any saved password."), true,
                       [this](bool saved) {
                           if (!saved && m_set && !m_refused)
                               change();
                       });
    };
    // A record refused before is read again, asking the keyring: it may be absent.
    if (isUnreadable())
        unlockKeyring(go);
    else if (m_set && !m_refused)
        go();
    else
        readAgain(Asking::prompted, go);
}

void AdminLock::resetWithLoginPassword() {
    const std::optional<QString> password = m_dialogs->askLoginPassword(QString::fromLatin1(resetReason));
    if (!password)
        return;
    m_loginCheck(*password, [this](LoginPassword::Result result) { loginChecked(result); });
}

void AdminLock::loginChecked(LoginPassword::Result result) {
    switch (result) {
    case LoginPassword::Result::confirmed:
        promptNewPassword(QStringLiteral("Choose a new admin password"),
                          QStringLiteral("Your login password was confirmed. Choose a new admin password."));
        break;
    case LoginPassword::Result::unavailable:
        m_dialogs->notice(QStringLiteral("Can't reset the admin password"),
                          QStringLiteral("This computer can't confirm your login password right now."));
        break;
    case LoginPassword::Result::refused:
        break;
    }
}

int AdminLock::autoLockMinutes() {
    const qint64 stored = QSettings().value(QLatin1String(minutesKey), 0).toLongLong();
    if (stored < 1)
        return 5;
    return int(qMin<qint64>(stored, maxMinutes));
}

QString AdminLock::minutesText(int minutes) {
    return Fmt::count(minutes, QStringLiteral("minute"));
}

void AdminLock::setUnlocked(bool unlocked) {
    if (m_unlocked == unlocked)
        return;
    m_unlocked = unlocked;
    Q_EMIT changed();
}

void AdminLock::noteRead(const ReadRecord& read, quint64 number, bool askedByUser) {
    // An answer overtaken by a newer read says nothing about now.
    if (number < m_noted)
        return;
    m_noted = number;
    const bool set = read.state != RecordState::absent;
    const bool missing = read.missing;
    const bool refused = read.state == RecordState::unreadable;
    const bool asked = refused && (askedByUser || m_keyringAsked);
    const Keyring::Found::Refusal refusal = refused ? read.refusal : Keyring::Found::Refusal::unsaid;
    // The record reads again, with no prompt, whenever the keyring is heard to change: unlocked
    // or locked elsewhere, the record written or removed by another program, a keyring started
    // after none was there (it speaks on the bus).
    if (!std::exchange(m_watching, true))
        m_keyring.watchChanges(this, [this] { keyringChanged(); });
    if (set == m_set && m_known && missing == m_missing && refused == m_refused && refusal == m_refusal &&
        asked == m_keyringAsked)
        return;
    m_set = set;
    m_known = true;
    m_missing = missing;
    m_refused = refused;
    m_refusal = refusal;
    m_keyringAsked = asked;
    Q_EMIT changed();
}

void AdminLock::keyringChanged() {
    // No longer known to be missing: whether a record is stored waits for the read.
    if (std::exchange(m_missing, false)) {
        m_known = false;
        m_set = false;
        Q_EMIT changed();
    }
    // A keyring tells one change by many signals (each item of a database locked, on its path and
    // its alias's): one read at a time, and one more for all heard meanwhile.
    if (m_rereading) {
        m_changedMeanwhile = true;
        return;
    }
    m_rereading = true;
    readRecordLater(
        [this](const ReadRecord&) {
            m_rereading = false;
            if (std::exchange(m_changedMeanwhile, false))
                keyringChanged();
        },
        Asking::unprompted);
}

void AdminLock::setWaiting(bool waiting) {
    if (std::exchange(m_waiting, waiting) != waiting)
        Q_EMIT changed();
}

AdminLock::Status AdminLock::status() const {
    if (m_unlocked)
        return Status::set;
    if (!isKnown())
        return Status::unknown;
    if (m_missing)
        return Status::missing;
    if (m_refused)
        return Status::unreadable;
    return m_set ? Status::set : Status::notSet;
}

QString AdminLock::unreadableReason(Keyring::Found::Refusal refusal) {
    switch (refusal) {
    case Keyring::Found::Refusal::locked:
        return QStringLiteral("a keyring is locked");
    case Keyring::Found::Refusal::denied:
        return QStringLiteral("the keyring didn't allow it");
    case Keyring::Found::Refusal::nothingOpen:
        return QStringLiteral("no keyring is open");
    case Keyring::Found::Refusal::unasked:
        return QStringLiteral("the keyring hasn't allowed it yet");
    case Keyring::Found::Refusal::failed:
    case Keyring::Found::Refusal::unsaid:
        break;
    }
    return QStringLiteral("the keyring didn't answer");
}

void AdminLock::unlockKeyring(std::function<void()> then) {
    m_keyring.askAgain();
    readRecordLater(
        [then = std::move(then)](const ReadRecord&) {
            if (then)
                then();
        },
        Asking::byTheUser);
}

void AdminLock::endWait() {
    // The read given up ends refused: what is offered then is to try again.
    if (m_readsOut > 0)
        m_keyringAsked = true;
    m_keyring.endWait();
}

void AdminLock::refreshIsSet(std::function<void()> then) {
    readAgain(Asking::unprompted, std::move(then));
}

void AdminLock::readAgain(Asking asking, std::function<void()> then) {
    readRecordLater(
        [then = std::move(then)](const ReadRecord&) {
            if (then)
                then();
        },
        asking);
}
