#include "app/core/RunningCopy.h"

#include "store/core/OwnerOnly.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// The holder may still be loading a large workspace before its window can answer.
constexpr int runningCopyAnswerMs = 20000;

const QString runningCopyInterface = QStringLiteral("org.VedoveRevuze.TamrelStudio.Window");

} // namespace

RunningCopy::RunningCopy(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

RunningCopy::~RunningCopy() {
    if (!m_name.isEmpty())
        m_bus.unregisterService(m_name);
}

QString RunningCopy::busName(const QString& canonicalFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonicalFolder), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("org.VedoveRevuze.TamrelStudio.Folder_") + QString::fromLatin1(hash.left(32));
}

QString RunningCopy::objectPath() {
    return QStringLiteral("/org/VedoveRevuze/TamrelStudio/Window");
}

QVariantMap RunningCopy::platformData() {
    QVariantMap data;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    return data;
}

std::optional<RunningCopy::Ending> RunningCopy::claim(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    if (!makeOwnerOnlyFolder(folder))
        return Ending{QStringLiteral("Tamrel Studio can't open the data folder %1: %2.")
                          .arg(shown, QString::fromLocal8Bit(std::strerror(errno))),
                      1};
    const QString canonical = QFileInfo(folder).canonicalFilePath();

    // The bus name first: of two launches at once in one session, the one that gets it knows the
    // other is to be asked. The lock decides who has the folder; the name is only how to reach it.
    const bool onBus = m_bus.isConnected() && m_bus.interface();
    const QString name = busName(canonical);
    if (onBus) {
        m_bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots);
        // Queued at once when another has it: a launch that then takes the folder is in line for
        // the name before the other can find the folder taken and let the name go.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
            name, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered)
            m_name = name;
    }

    m_lock = std::make_unique<DataFolderLock>(folder);
    switch (takeLock(*m_lock)) {
    case DataFolderLock::Outcome::taken:
        m_open = true;
        // Whoever holds the name doesn't have the folder: this launch, in line, takes it once it goes.
        return std::nullopt;
    case DataFolderLock::Outcome::heldHere:
        if (onBus) {
            // The holder came first to the lock and is in line for the name: it is handed over
            // (or this launch leaves the line).
            if (!m_name.isEmpty()) {
                m_bus.interface()->unregisterService(name);
                m_name.clear();
            }
            if (askHolder(name))
                return Ending{
                    QStringLiteral("Tamrel Studio is already running on this data folder; its window was "
                                   "brought to the front."),
                    0};
        }
        return Ending{QStringLiteral("Tamrel Studio is already running on this data folder, but its window "
                                     "couldn't be brought to the front."),
                      1};
    case DataFolderLock::Outcome::heldElsewhere:
        return Ending{QStringLiteral("Tamrel Studio is already running on this data folder on another computer (%1).")
                          .arg(m_lock->holderHost()),
                      1};
    case DataFolderLock::Outcome::failed:
        break;
    }
    return Ending{QStringLiteral("Tamrel Studio can't open the data folder %1: %2.").arg(shown, m_lock->failure()),
                  1};
}

DataFolderLock::Outcome RunningCopy::takeLock(DataFolderLock& lock) {
    return lock.take();
}

bool RunningCopy::askHolder(const QString& name) {
    // Only the process the lock names is asked: any other at the name doesn't have the folder.
    const QDBusReply<uint> owner = m_bus.interface()->servicePid(name);
    if (!owner.isValid() || qint64(owner.value()) != m_lock->holderPid())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(), runningCopyInterface,
                                                       QStringLiteral("Activate"));
    call << platformData();
    return m_bus.call(call, QDBus::Block, runningCopyAnswerMs).type() == QDBusMessage::ReplyMessage;
}

void RunningCopy::Activate(const QVariantMap& platformData) {
    // A launch that holds the name but not the folder (its lock is held elsewhere) brings nothing forward.
    if (!m_open) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("This program doesn't have the data folder open."));
        return;
    }
    Q_EMIT activationRequested(platformData.value(QStringLiteral("activation-token")).toString());
}
