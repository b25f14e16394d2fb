#include "security/core/AdminLock.h"

#include "security/core/Keyring.h"
#include "security/core/OffThread.h"
#include "security/core/Vault.h"

#include <QSettings>
#include <QTextBoundaryFinder>
#include <QThread>

#include <memory>

namespace {

const QString adminLockAccount = QStringLiteral("admin-password");
const QString adminLockLabel = QStringLiteral("Tamrel Studio admin password");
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
    m_set = readRecord().state != RecordState::absent;
}

AdminLock::AdminLock(Keyring& keyring, AdminLockDialogs& dialogs, Unread)
    : m_keyring(keyring), m_dialogs(&dialogs) {
    m_loginCheck = [this](const QString& password, std::function<void(LoginPassword::Result)> done) {
        adminLockCheckInBackground(this, password, std::move(done));
    };
    m_lockTimer.setSingleShot(true);
    connect(&m_lockTimer, &QTimer::timeout, this, &AdminLock::lock);
}

namespace {
AdminLock* sharedAdminLock = nullptr;
std::function<void(AdminLock&)> sharedAdminLockSetUp;
} // namespace

AdminLock& AdminLock::shared() {
    if (!sharedAdminLock) {
        static SilentAdminLockDialogs silent;
        // The read waits for the keyring while events go on; a screen asking for the lock
        // meanwhile gets this one, not a second.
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

AdminLock::ReadRecord AdminLock::readRecord() const {
    const Keyring::Found found = m_keyring.awaitFind(adminLockService(), adminLockAccount);
    switch (found.outcome) {
    case Keyring::Outcome::notFound:
        return {RecordState::absent, std::nullopt};
    case Keyring::Outcome::refused:
        return {RecordState::unreadable, std::nullopt};
    case Keyring::Outcome::found:
        break;
    }
    std::optional<AdminPasswordRecord> record = AdminPasswordRecord::fromJson(found.data);
    if (!record)
        return {RecordState::unreadable, std::nullopt};
    return {RecordState::present, std::move(record)};
}

bool AdminLock::writeRecord(const AdminPasswordRecord& record) {
    return m_keyring.awaitStore(adminLockService(), adminLockAccount, adminLockLabel, record.toJson());
}

bool AdminLock::verify(const QString& password) const {
    const ReadRecord read = readRecord();
    return read.record &&
           OffThread::result(OffThread::Lane::hashing, [&] { return read.record->accepts(password); });
}

bool AdminLock::accepts(const AdminPasswordRecord& record, const QString& password, const QString& title) {
    m_dialogs->working(title);
    const bool accepted =
        OffThread::result(OffThread::Lane::hashing, [&] { return record.accepts(password); });
    m_dialogs->doneWorking();
    return accepted;
}

void AdminLock::opened(const AdminPasswordRecord& record, const QString& password) {
    if (record.isWeakerThanNew()) {
        // Same password, new salt; when the keyring doesn't take it the older record stays.
        const std::optional<AdminPasswordRecord> stronger =
            OffThread::result(OffThread::Lane::hashing, [&] { return AdminPasswordRecord::make(password); });
        if (stronger)
            writeRecord(*stronger);
    }
    setUnlocked(true);
    scheduleLock();
}

bool AdminLock::setPassword(const QString& password) {
    const std::optional<AdminPasswordRecord> record =
        OffThread::result(OffThread::Lane::hashing, [&] { return AdminPasswordRecord::make(password); });
    const bool saved = record && writeRecord(*record);
    refreshIsSet();
    return saved;
}

bool AdminLock::removeForTests() {
    if (!qEnvironmentVariableIsSet(Vault::serviceVariable))
        return false;
    m_keyring.awaitRemove(adminLockService(), adminLockAccount);
    if (m_set) {
        m_set = false;
        Q_EMIT changed();
    }
    lock();
    return true;
}

void AdminLock::lock() {
    m_lockTimer.stop();
    setUnlocked(false);
}

bool AdminLock::unlock(const QString& password) {
    const ReadRecord read = readRecord();
    if (!read.record ||
        !OffThread::result(OffThread::Lane::hashing, [&] { return read.record->accepts(password); }))
        return false;
    opened(*read.record, password);
    return true;
}

void AdminLock::scheduleLock() {
    m_lockTimer.start(autoLockMinutes() * m_minute);
}

bool AdminLock::requestUnlock() {
    if (m_unlocked) {
        scheduleLock();
        return true;
    }
    if (m_asking)
        return false;
    m_asking = true;
    const auto done = [this](bool result) {
        m_asking = false;
        return result;
    };
    // A record can have become readable since it was last read (an unlocked keyring): asked
    // again before a new password is offered in its place.
    if (!m_set)
        refreshIsSet();
    if (!m_set) {
        if (promptNewPassword(
                QStringLiteral("Set an admin password"),
                QStringLiteral(
                    "Saved passwords are locked behind an admin password. Choose one now; you'll need it to "
                    "show or copy any saved password."),
                true))
            return done(true);
        if (!m_set)
            return done(false);
    }

    const QString title = QStringLiteral("Unlock passwords");
    const QString unreadable =
        QStringLiteral("The admin password couldn't be read from this computer's keyring. Try again.");
    QString info =
        readRecord().state == RecordState::unreadable
            ? unreadable
            : QStringLiteral("Enter the admin password to show and copy saved passwords. They lock "
                             "again after ") +
                  minutesText(autoLockMinutes()) + QLatin1Char('.');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const AdminLockDialogs::UnlockAnswer answer = m_dialogs->askAdminPassword(info);
        if (answer.choice == AdminLockDialogs::UnlockChoice::cancel)
            return done(false);
        if (answer.choice == AdminLockDialogs::UnlockChoice::forgot) {
            m_asking = false;
            resetWithLoginPassword();
            return false;
        }
        const ReadRecord read = readRecord();
        if (read.record && accepts(*read.record, answer.password, title)) {
            opened(*read.record, answer.password);
            return done(true);
        }
        info = read.state == RecordState::unreadable
                   ? unreadable
                   : QStringLiteral("That isn't the admin password. Try again.");
    }
    return done(false);
}

bool AdminLock::promptNewPassword(const QString& title, const QString& message) {
    return promptNewPassword(title, message, false);
}

bool AdminLock::promptNewPassword(const QString& title, const QString& message, bool overNone) {
    QString info = message;
    for (;;) {
        const std::optional<AdminLockDialogs::NewPassword> typed = m_dialogs->askNewPassword(title, info);
        if (!typed)
            return false;
        if (adminLockPerceivedLength(typed->first) < adminLockMinimumLength) {
            info = QStringLiteral("Use at least 6 characters.");
            continue;
        }
        if (typed->first.normalized(QString::NormalizationForm_C) !=
            typed->second.normalized(QString::NormalizationForm_C)) {
            info = QStringLiteral("The two passwords don't match.");
            continue;
        }
        if (overNone) {
            // Setting a first password needs no old one, so it may only go where none is.
            refreshIsSet();
            if (m_set)
                return false;
        }
        m_dialogs->working(title);
        const bool saved = setPassword(typed->first);
        m_dialogs->doneWorking();
        if (saved) {
            setUnlocked(true);
            scheduleLock();
            return true;
        }
        info = QStringLiteral("The admin password couldn't be saved to the keyring. Try again, and "
                              "choose Allow if the system asks.");
    }
}

void AdminLock::change() {
    if (!m_set)
        refreshIsSet();
    if (m_set) {
        lock();
        if (!requestUnlock())
            return;
        promptNewPassword(QStringLiteral("Change admin password"),
                          QStringLiteral("Choose a new admin password."));
    } else {
        // A record found right before saving asks for its password instead.
        if (!promptNewPassword(QStringLiteral("Set an admin password"),
                               QStringLiteral("You'll need it to show or copy any saved password."), true) &&
            m_set)
            change();
    }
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
    return QString::number(minutes) + (minutes == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
}

void AdminLock::setUnlocked(bool unlocked) {
    if (m_unlocked == unlocked)
        return;
    m_unlocked = unlocked;
    Q_EMIT changed();
}

void AdminLock::refreshIsSet() {
    const bool set = readRecord().state != RecordState::absent;
    if (set == m_set)
        return;
    m_set = set;
    Q_EMIT changed();
}
