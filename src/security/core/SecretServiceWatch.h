#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusObjectPath;

// The Secret Service's word that a collection may have been unlocked, heard on the session bus:
// the service's CollectionChanged and CollectionCreated, and a collection's Locked property
// turning false (PropertiesChanged), as the keyrings tell them, and a Secret Service coming onto the
// bus. A bus that isn't there is no error.
class SecretServiceWatch : public QObject {
    Q_OBJECT
public:
    explicit SecretServiceWatch(const QDBusConnection& bus, QObject* parent = nullptr);

Q_SIGNALS:
    void mayHaveUnlocked();

private Q_SLOTS:
    void collectionChanged(const QDBusObjectPath& collection);
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    QDBusConnection m_bus;
};
