#pragma once

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QString>

// Helpers for classes run on a throw-away GNOME Keyring (tests/security/core/private-keyring.sh).
namespace PrivateKeyring {

// Takes the desktop's prompter name and answers nothing: an unlock prompt asked of it stays open,
// as one the user leaves on screen. Serves while it lives.
class SilentPrompter : public QDBusVirtualObject {
public:
    SilentPrompter() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_serving = bus.registerVirtualObject(path(), this, QDBusConnection::SubPath) &&
                    bus.registerService(service());
    }
    ~SilentPrompter() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service());
        bus.unregisterObject(path(), QDBusConnection::UnregisterTree);
    }
    bool isServing() const { return m_serving; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
    QString introspect(const QString&) const override { return {}; }

private:
    static QString path() { return QStringLiteral("/org/gnome/keyring/Prompter"); }
    static QString service() { return QStringLiteral("org.gnome.keyring.SystemPrompter"); }
    bool m_serving = false;
};

// Locks the default collection; the error's text, empty when it locked.
inline QString lockDefaultCollection() {
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusReply<QDBusObjectPath> collection =
        secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!collection.isValid())
        return collection.error().message();
    const QDBusMessage locked =
        secrets.call(QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{collection.value()}));
    return locked.type() == QDBusMessage::ReplyMessage ? QString() : locked.errorMessage();
}

} // namespace PrivateKeyring
