#pragma once

#include "app/core/DataFolderLock.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// One running program per data folder. The first launch on a folder holds its lock for the run and
// a name on the session bus made from the folder; a later launch on that folder asks it over the
// bus to bring its window forward and ends, and folders of their own run side by side.
class RunningCopy : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.VedoveRevuze.TamrelStudio.Window")
public:
    // How a launch that doesn't open the folder ends: the line for standard error and the status.
    struct Ending {
        QString line;
        int status = 0;
    };

    explicit RunningCopy(const QDBusConnection& bus, QObject* parent = nullptr);
    ~RunningCopy() override;

    // Claims `folder`, made when missing, before anything in it is read or written. Nothing when
    // this launch opens it; else how the launch ends, after the copy holding it was asked to come
    // forward.
    std::optional<Ending> claim(const QString& folder);

    // The bus name of the program holding `folder` (its canonical path).
    static QString busName(const QString& canonicalFolder);
    static QString objectPath();
    // What a launch passes along so the desktop lets the running window take the focus.
    static QVariantMap platformData();

public Q_SLOTS:
    // Asked by a later launch on the same folder.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

Q_SIGNALS:
    // The window is to come to the front; the desktop's token for that, when the launch had one.
    void activationRequested(const QString& activationToken);

protected:
    // Takes the folder's lock, once the bus name is claimed.
    virtual DataFolderLock::Outcome takeLock(DataFolderLock& lock);

private:
    bool askHolder(const QString& name);

    QDBusConnection m_bus;
    std::unique_ptr<DataFolderLock> m_lock;
    QString m_name;
    bool m_open = false;
};
