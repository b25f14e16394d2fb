#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// The moments saved passwords lock on their own, heard on D-Bus: logind's PrepareForSleep(true),
// the Lock signal and Active turning false of our login session, and a screensaver's
// ActiveChanged(true) (freedesktop and GNOME names). A bus that isn't there is no error.
class LockTriggers : public QObject {
    Q_OBJECT
public:
    LockTriggers(const QDBusConnection& system, const QDBusConnection& session, QObject* parent = nullptr);

    // Listens to the logind session object at `path` as well.
    void watchSession(const QString& path);
    // Asks logind which session this process belongs to, then watches it.
    void findSession();

    // Triggers on the system and session buses, our session found in the background.
    static LockTriggers* onSystemBuses(QObject* parent);

Q_SIGNALS:
    void lockRequested();

private Q_SLOTS:
    void sleepAnnounced(bool sleeping);
    void sessionLocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void screenSaverChanged(bool active);

private:
    QDBusConnection m_system;
    QDBusConnection m_session;
};
