#include "security/core/SecretServiceWatch.h"

#include "security/core/SecretKeyring.h"

#include <QDBusObjectPath>

namespace {
const QString secretServiceWatchName = QStringLiteral("org.freedesktop.secrets");
} // namespace

SecretServiceWatch::SecretServiceWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    m_bus.connect(secretServiceWatchName, QStringLiteral("/org/freedesktop/secrets"),
                  QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("CollectionChanged"), this,
                  SLOT(collectionChanged(QDBusObjectPath)));
    // Any collection's path: the program's items may be in any of them.
    m_bus.connect(secretServiceWatchName, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void SecretServiceWatch::collectionChanged(const QDBusObjectPath&) {
    // It doesn't say what changed: whoever hears it looks without asking the user.
    Q_EMIT mayHaveUnlocked();
}

void SecretServiceWatch::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated) {
    if (interface != QLatin1String("org.freedesktop.Secret.Collection"))
        return;
    const auto locked = changed.constFind(QStringLiteral("Locked"));
    if ((locked != changed.constEnd() && !locked->toBool()) || invalidated.contains(QStringLiteral("Locked")))
        Q_EMIT mayHaveUnlocked();
}

SecretKeyring::SecretKeyring() = default;

SecretKeyring::~SecretKeyring() = default;

void SecretKeyring::startWatching() {
    m_watch = std::make_unique<SecretServiceWatch>(QDBusConnection::sessionBus());
    QObject::connect(m_watch.get(), &SecretServiceWatch::mayHaveUnlocked, m_watch.get(),
                     [this] { announceUnlocked(); });
}
