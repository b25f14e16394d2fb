#include "app/core/DataFolderLock.h"

#include "store/core/OwnerOnly.h"

#include <QFile>
#include <QSysInfo>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// QLockFile's companion while it removes a left-over lock.
QString dataFolderLockRemoval(const QString& path) {
    return path + QStringLiteral(".rmlock");
}

} // namespace

QString DataFolderLock::fileName() {
    return QStringLiteral("db.json.lock");
}

DataFolderLock::DataFolderLock(const QString& folder, std::chrono::milliseconds refreshInterval)
    : m_path(folder + u'/' + fileName()), m_lock(m_path) {
    m_lock.setStaleLockTime(int(staleAfter.count()));
    m_refresh.setInterval(refreshInterval);
    m_refresh.callOnTimeout([this] { refresh(); });
}

DataFolderLock::Outcome DataFolderLock::take() {
    // QLockFile reads, opens and removes whatever is at its names, following links: a link or
    // anything but a plain file of the user's there is left alone, and the folder isn't opened.
    for (const QString& name : {m_path, dataFolderLockRemoval(m_path)}) {
        if (!isFreeOrOwnFile(name)) {
            m_failure = QStringLiteral("something other than its lock file is at %1").arg(name);
            return Outcome::failed;
        }
    }
    // A holder that quits as we look leaves no lock to read: one more try then finds it free.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The lock file is made readable by the user only from its first byte.
        const mode_t previous = ::umask(077);
        const bool locked = m_lock.tryLock(0);
        ::umask(previous);
        if (locked) {
            m_refresh.start();
            return Outcome::taken;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_failure = m_lock.error() == QLockFile::PermissionError
                            ? QStringLiteral("its lock file can't be made there, as permission is denied")
                            : QStringLiteral("its lock file can't be made there");
            return Outcome::failed;
        }
        if (!isFreeOrOwnFile(m_path)) {
            m_failure = QStringLiteral("something other than its lock file is at %1").arg(m_path);
            return Outcome::failed;
        }
        QFile file(m_path);
        if (!file.exists())
            continue;
        return held();
    }
    return held();
}

DataFolderLock::Outcome DataFolderLock::held() {
    // The lines QLockFile writes: process, program, computer name, machine id, boot id.
    QFile file(m_path);
    QList<QByteArray> lines;
    if (file.open(QIODevice::ReadOnly))
        lines = file.read(4096).split('\n');
    while (lines.size() < 4)
        lines.append(QByteArray());
    m_holderPid = lines[0].toLongLong();
    m_holderHost = QString::fromUtf8(lines[2]);
    const QByteArray ourId = QSysInfo::machineUniqueId();
    const bool here = !lines[3].isEmpty() && !ourId.isEmpty()
                          ? lines[3] == ourId
                          : m_holderHost.isEmpty() || m_holderHost == QSysInfo::machineHostName();
    return here ? Outcome::heldHere : Outcome::heldElsewhere;
}

void DataFolderLock::refresh() {
    // A lock held from another computer can't be checked by its process: its age tells whether
    // its holder still runs. The link itself, never what a link points at.
    if (m_lock.isLocked())
        ::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}
