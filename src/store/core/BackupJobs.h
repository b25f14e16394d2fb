#pragma once

#include <QList>
#include <QThread>

// Background backup jobs still running; the store waits for them when it goes, so no job outlives
// the files and folders it was given.
class BackupJobs {
public:
    BackupJobs() = default;
    BackupJobs(const BackupJobs&) = delete;
    BackupJobs& operator=(const BackupJobs&) = delete;
    ~BackupJobs() {
        for (QThread* thread : running) {
            thread->wait();
            delete thread;
        }
    }
    QList<QThread*> running;
};
