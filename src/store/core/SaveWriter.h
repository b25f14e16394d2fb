#pragma once

#include "model/core/Database.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One write of the workspace: an immutable snapshot, the data folder it goes to, and whether the
// day's backup copy of the file on disk is taken first.
struct SaveJob {
    quint64 sequence = 0; // rises with every job the store hands out
    Database snapshot;
    QString folder;
    std::optional<QDateTime> backupAt; // take the daily copy for this moment's day first
};

// How a write went, for the store to report on the window's thread.
struct SaveOutcome {
    quint64 sequence = 0;
    bool written = false;
    std::optional<QString> error;         // why "db.json" was not written
    std::optional<QString> backupDay;     // the day whose daily copy is there now
    std::optional<QString> backupRefused; // why the day's copy was refused (a link where it goes)
};

// Encodes and writes workspace snapshots on one worker thread, one at a time. A job still waiting
// when a newer one comes is dropped: the newer snapshot holds all it had.
class SaveWriter {
public:
    // `done` runs on the worker thread after each write; `beforeWrite` (tests) before each one.
    explicit SaveWriter(std::function<void(const SaveOutcome&)> done, std::function<void()> beforeWrite = {});
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    // Finishes the write running and the one waiting before it goes.
    ~SaveWriter();

    void submit(SaveJob job);
    // Drops the waiting job, if any, and returns once no write is running.
    void cancelAndWait();

    // The write itself, on the calling thread: the daily copy when asked, then an atomic write of
    // "db.json" that leaves the old file whole when anything fails.
    static SaveOutcome write(const SaveJob& job);

private:
    void run();

    std::function<void(const SaveOutcome&)> m_done;
    std::function<void()> m_beforeWrite;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<SaveJob> m_waiting;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first job
};
