#include "security/core/SecretServiceWatch.h"

#include "security/core/SecretKeyring.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <mutex>

namespace {
const QString secretServiceWatchName = QStringLiteral("org.freedesktop.secrets");
const QString secretServiceWatchPath = QStringLiteral("/org/freedesktop/secrets");
const QString secretServiceWatchInterface = QStringLiteral("org.freedesktop.Secret.Service");
} // namespace

SecretServiceWatch::SecretServiceWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    // Qt DBus finds a slot's argument types by name, and a type is known by name only once
    // registered: unregistered, the connection is refused and nothing is ever heard.
    qRegisterMetaType<QDBusObjectPath>();
    // GNOME Keyring tells a collection's first unlock by CollectionChanged alone; a keyring that
    // shows a collection only while it is open (KeePassXC) tells it as created.
    for (const QString& name : {QStringLiteral("CollectionChanged"), QStringLiteral("CollectionCreated")})
        m_bus.connect(secretServiceWatchName, secretServiceWatchPath, secretServiceWatchInterface, name, this,
                      SLOT(collectionChanged(QDBusObjectPath)));
    m_bus.connect(secretServiceWatchName, secretServiceWatchPath, secretServiceWatchInterface,
                  QStringLiteral("CollectionDeleted"), this, SLOT(collectionDeleted(QDBusObjectPath)));
    // Any collection's path: the program's items may be in any of them.
    for (const QString& name :
         {QStringLiteral("ItemCreated"), QStringLiteral("ItemDeleted"), QStringLiteral("ItemChanged")})
        m_bus.connect(secretServiceWatchName, QString(), QStringLiteral("org.freedesktop.Secret.Collection"),
                      name, this, SLOT(itemChanged(QDBusObjectPath)));
    // A keyring started after the program (KeePassXC opened late) says nothing of its collections
    // until asked: its coming is itself worth a look, and its going changes what can be read.
    auto* owner = new QDBusServiceWatcher(secretServiceWatchName, m_bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &SecretServiceWatch::ownerChanged);
    m_bus.connect(secretServiceWatchName, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void SecretServiceWatch::collectionChanged(const QDBusObjectPath&) {
    // It doesn't say what changed: whoever hears it looks without asking the user.
    Q_EMIT mayHaveUnlocked();
    Q_EMIT changed();
}

void SecretServiceWatch::collectionDeleted(const QDBusObjectPath&) {
    Q_EMIT changed();
}

void SecretServiceWatch::itemChanged(const QDBusObjectPath&) {
    Q_EMIT changed();
}

void SecretServiceWatch::propertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                                           const QStringList& invalidated) {
    const bool collection = interface == QLatin1String("org.freedesktop.Secret.Collection");
    if (!collection && interface != QLatin1String("org.freedesktop.Secret.Item"))
        return;
    const auto locked = changedProperties.constFind(QStringLiteral("Locked"));
    if (collection && ((locked != changedProperties.constEnd() && !locked->toBool()) ||
                       invalidated.contains(QStringLiteral("Locked"))))
        Q_EMIT mayHaveUnlocked();
    Q_EMIT changed();
}

void SecretServiceWatch::ownerChanged(const QString&, const QString&, const QString& newOwner) {
    if (!newOwner.isEmpty())
        Q_EMIT mayHaveUnlocked();
    Q_EMIT changed();
}

// Where the keyring's calls tell the watchers from, on any thread: the watch, the window's thread
// object, while the keyring has one. Shared with what outlives a call (a prompt given up, followed
// until it completes), which may tell after the keyring is gone: then nothing is told.
struct SecretKeyring::Telling {
    std::mutex guard;
    SecretServiceWatch* watch = nullptr;

    // Runs `tell` on the window's thread, with the watch as its context.
    void post(std::function<void()> tell) {
        const std::lock_guard<std::mutex> lock(guard);
        if (watch)
            QMetaObject::invokeMethod(watch, std::move(tell), Qt::QueuedConnection);
    }
};

SecretKeyring::SecretKeyring() : m_telling(std::make_shared<Telling>()) {}

SecretKeyring::~SecretKeyring() {
    // Gone under the lock, destroyed outside it: what a call posted to it goes with it.
    std::unique_ptr<SecretServiceWatch> watch;
    const std::lock_guard<std::mutex> lock(m_telling->guard);
    m_telling->watch = nullptr;
    watch = std::move(m_watch);
}

void SecretKeyring::startWatching() {
    auto watch = std::make_unique<SecretServiceWatch>(QDBusConnection::sessionBus());
    QObject::connect(watch.get(), &SecretServiceWatch::mayHaveUnlocked, watch.get(),
                     [this] { announceUnlocked(); });
    QObject::connect(watch.get(), &SecretServiceWatch::changed, watch.get(), [this] { announceChanged(); });
    const std::lock_guard<std::mutex> lock(m_telling->guard);
    m_watch = std::move(watch);
    m_telling->watch = m_watch.get();
}

std::function<void()> SecretKeyring::announcing() {
    // The context the answer is posted to goes with the keyring: `this` is never used after.
    return [this, telling = std::weak_ptr<Telling>(m_telling)] {
        if (const std::shared_ptr<Telling> told = telling.lock())
            told->post([this] {
                announceUnlocked();
                // An unlock is a change of the keyring's too.
                announceChanged();
            });
    };
}

std::function<void()> SecretKeyring::announcingChange() {
    return [this, telling = std::weak_ptr<Telling>(m_telling)] {
        if (const std::shared_ptr<Telling> told = telling.lock())
            told->post([this] { announceChanged(); });
    };
}
