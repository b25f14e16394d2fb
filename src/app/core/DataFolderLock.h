#pragma once

#include <QLockFile>
#include <QString>
#include <QTimer>

#include <chrono>

// The lock file a running program holds in its data folder, so a second program never opens the
// same workspace. A lock left by a program that ended without removing it is taken over: at once
// when its process is gone from this computer, and when it was held from another computer (a data
// folder on a network share or a removable drive), once it hasn't been refreshed for staleAfter.
class DataFolderLock {
public:
    enum class Outcome {
        taken,
        heldHere,      // by a live process on this computer
        heldElsewhere, // by a program on another computer that still refreshes it
        failed         // the lock file couldn't be made, or something else is in its place
    };

    // "db.json.lock", beside the workspace it guards.
    static QString fileName();
    // A holder refreshes its lock every refreshEvery; past staleAfter without it, the lock is left over.
    static constexpr std::chrono::milliseconds staleAfter = std::chrono::minutes(5);
    static constexpr std::chrono::milliseconds refreshEvery = std::chrono::minutes(1);

    explicit DataFolderLock(const QString& folder, std::chrono::milliseconds refreshInterval = refreshEvery);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock in the existing data folder, the file readable by the user only.
    Outcome take();
    QString path() const { return m_path; }
    // After heldHere or heldElsewhere: the holder's process and computer, as its lock file says.
    qint64 holderPid() const { return m_holderPid; }
    QString holderHost() const { return m_holderHost; }
    // After failed: why, in a few words.
    QString failure() const { return m_failure; }

private:
    Outcome held();
    void refresh();

    QString m_path;
    QLockFile m_lock;
    QTimer m_refresh;
    qint64 m_holderPid = 0;
    QString m_holderHost;
    QString m_failure;
};
