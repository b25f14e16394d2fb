#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusObjectPath;

// The Secret Service's changes, heard on the session bus. mayHaveUnlocked: a collection may have
// been unlocked (the service's CollectionChanged and CollectionCreated, a collection's Locked
// property turning false, as the keyrings tell them, and a Secret Service coming onto the bus).
// changed: anything of the keyring's state at all (those, and a collection deleted or locked, an
// item created, deleted or changed in any collection, a property changed, the service leaving the
// bus), told after mayHaveUnlocked where both hold. A bus that isn't there is no error.
class SecretServiceWatch : public QObject {
    Q_OBJECT
public:
    explicit SecretServiceWatch(const QDBusConnection& bus, QObject* parent = nullptr);

Q_SIGNALS:
    void mayHaveUnlocked();
    void changed();

private Q_SLOTS:
    void collectionChanged(const QDBusObjectPath& collection);
    void collectionDeleted(const QDBusObjectPath& collection);
    void itemChanged(const QDBusObjectPath& item);
    void propertiesChanged(const QString& interface, const QVariantMap& changedProperties,
                           const QStringList& invalidated);
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    QDBusConnection m_bus;
};
