/*
 * Turns D-Bus signals about sleep, the login session and the screensaver into one signal,
 * lockRequested(). The constructor subscribes to sleep and screensaver at once; the session's own
 * signals follow only after findSession() has learned its path and passed it to watchSession().
 * Nothing merges the sources, so one event may ask for a lock more than once.
 */
#include "security/core/LockTriggers.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace {
const QString lockTriggersLogin = QStringLiteral("org.freedesktop.login1");
const QString lockTriggersManagerPath = QStringLiteral("/org/freedesktop/login1");
} // namespace

LockTriggers::LockTriggers(const QDBusConnection& system, const QDBusConnection& session, QObject* parent)
    : QObject(parent), m_system(system), m_session(session) {
    if (m_system.isConnected())
        m_system.connect(lockTriggersLogin, lockTriggersManagerPath,
                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                         this, SLOT(sleepAnnounced(bool)));
    if (m_session.isConnected()) {
        // Empty service and path match any sender, so only the interface name has to fit; desktops
        // differ in which of the two they use.
        for (const QString& screenSaver :
             {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
            m_session.connect(QString(), QString(), screenSaver, QStringLiteral("ActiveChanged"), this,
                              SLOT(screenSaverChanged(bool)));
    }
}

void LockTriggers::watchSession(const QString& path) {
    if (!m_system.isConnected())
        return;
    m_system.connect(lockTriggersLogin, path, QStringLiteral("org.freedesktop.login1.Session"),
                     QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    m_system.connect(lockTriggersLogin, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

// Asks without waiting, so a slow bus doesn't hold up the caller; until the answer comes, session
// locks go unheard.
void LockTriggers::findSession() {
    if (!m_system.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(lockTriggersLogin, lockTriggersManagerPath,
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("GetSessionByPID"));
    // The method takes an unsigned 32-bit number, and D-Bus matches argument types exactly.
    call << quint32(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // Not in a login session (started by a service manager, say): sleep and the screensaver
        // still lock.
        if (reply.isValid())
            watchSession(reply.value().path());
        // Deferred, as the watcher is still sending the signal being handled.
        finished->deleteLater();
    });
}

LockTriggers* LockTriggers::onSystemBuses(QObject* parent) {
    auto* triggers = new LockTriggers(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent);
    triggers->findSession();
    return triggers;
}

// The signal comes twice, with true before sleep and false after waking; only the first locks.
void LockTriggers::sleepAnnounced(bool sleeping) {
    if (sleeping)
        Q_EMIT lockRequested();
}

void LockTriggers::sessionLocked() {
    Q_EMIT lockRequested();
}

// Locks when the session stops being the active one, as on a switch to another user. {"Active":
// false} locks; {"Active": true} or a change without "Active" doesn't.
void LockTriggers::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                            const QStringList&) {
    const auto active = changed.constFind(QStringLiteral("Active"));
    if (interface == QLatin1String("org.freedesktop.login1.Session") && active != changed.constEnd() &&
        !active->toBool())
        Q_EMIT lockRequested();
}

// The end of the screensaver is ignored.
void LockTriggers::screenSaverChanged(bool active) {
    if (active)
        Q_EMIT lockRequested();
}
