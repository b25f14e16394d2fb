#include "store/core/SaveWriter.h"

#include "model/core/Json.h"
#include "store/core/AutoBackup.h"
#include "store/core/OwnerOnly.h"

#include <QSaveFile>

SaveWriter::SaveWriter(std::function<void(const SaveOutcome&)> done, std::function<void()> beforeWrite)
    : m_done(std::move(done)), m_beforeWrite(std::move(beforeWrite)) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SaveWriter::submit(SaveJob job) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(job);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void SaveWriter::cancelAndWait() {
    std::unique_lock lock(m_mutex);
    m_waiting.reset();
    m_idle.wait(lock, [this] { return !m_running; });
}

void SaveWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (!m_waiting)
            return; // stopping with nothing left to write
        const SaveJob job = std::move(*m_waiting);
        m_waiting.reset();
        m_running = true;
        lock.unlock();
        if (m_beforeWrite)
            m_beforeWrite();
        const SaveOutcome outcome = write(job);
        if (m_done)
            m_done(outcome);
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
}

namespace {
const QString linkedDataFile = QStringLiteral(
    "“db.json” is a link or not a plain file of yours, so it was left as it is and nothing was written.");
} // namespace

SaveOutcome SaveWriter::write(const SaveJob& job) {
    SaveOutcome outcome;
    outcome.sequence = job.sequence;
    if (job.backupAt && AutoBackup::takeDailyCopy(job.folder, *job.backupAt, &outcome.backupRefused))
        outcome.backupDay = AutoBackup::dayText(*job.backupAt);

    const QString path = job.folder + QStringLiteral("/db.json");
    // QSaveFile would put the new file where a link points: a link there is refused, before the
    // write and again just before the commit.
    if (!isFreeOrOwnFile(path)) {
        outcome.error = linkedDataFile;
        return outcome;
    }
    QSaveFile file(path);
    // The encoder hands the file a megabyte at a time: a buffer of the file's own would only copy it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.error = file.errorString();
        return outcome;
    }
    file.setPermissions(ownerOnlyFile);
    // Written as it is encoded; anything short of a whole file is dropped and db.json stays.
    bool written = false;
    try {
        written = Json::encodeTo(file, job.snapshot);
    } catch (const EncodeError& error) {
        file.cancelWriting();
        outcome.error = error.reason;
        return outcome;
    }
    if (written && !isFreeOrOwnFile(path)) {
        file.cancelWriting();
        outcome.error = linkedDataFile;
        return outcome;
    }
    if (!written || !file.commit()) {
        outcome.error = file.errorString();
        file.cancelWriting();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}
