#include "security/core/OffThread.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace {

// Never deleted: a call still blocked on an unlock prompt must not hold the process when it
// quits (deleting a pool joins its thread).
QThreadPool& offThreadPool(OffThread::Lane lane) {
    static QThreadPool* pools[2] = {nullptr, nullptr};
    QThreadPool*& pool = pools[int(lane)];
    if (!pool) {
        pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

struct OffThreadJob {
    OffThread::Lane lane;
    QPointer<QObject> target;
    std::function<void()> work;
    std::function<void()> answer;
};

// The work asked and the answers to deliver pass between the threads here, under the standard
// library's lock and wait, and nothing else of ours rides on Qt's pool or event queue: a thread
// checker then sees every hand-off (Qt's own locks are out of its sight; a QWaitCondition also
// lets go of its QMutex inside Qt).
struct OffThreadJobs {
    std::mutex mutex;
    std::condition_variable opened;
    bool held[2] = {false, false};
    // Asked, not started: each lane's thread takes the first as it comes to it.
    std::deque<OffThreadJob> asked[2];
    // Done; each one's wake-up, posted to the window's thread, takes the first.
    std::deque<OffThreadJob> done;
};

OffThreadJobs& offThreadJobs() {
    static auto* jobs = new OffThreadJobs;
    return *jobs;
}

std::atomic<bool> offThreadQuitting{false};
std::atomic<int> offThreadOut{0};

// On the lane's thread: the first job asked, its work done there and its answer sent back.
void runFirstAsked(OffThread::Lane lane) {
    OffThreadJobs& jobs = offThreadJobs();
    std::unique_lock locker(jobs.mutex);
    jobs.opened.wait(locker, [&jobs, lane] { return !jobs.held[int(lane)]; });
    OffThreadJob job = std::move(jobs.asked[int(lane)].front());
    jobs.asked[int(lane)].pop_front();
    locker.unlock();
    job.work();
    locker.lock();
    jobs.done.push_back(std::move(job));
    locker.unlock();
    // Back on the window's thread, through the lane's object, which lives as long as the process:
    // the context may be gone by now and is looked at there, not here.
    QMetaObject::invokeMethod(&OffThread::shared(), "deliverAnswer", Qt::QueuedConnection);
}

} // namespace

OffThread& OffThread::shared() {
    static auto* instance = new OffThread;
    return *instance;
}

void OffThread::start(Lane lane, QObject* context, std::function<void()> work, std::function<void()> answer) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        answer();
        return;
    }
    static const bool watchingQuit = [app] {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &OffThread::stopAnswering);
        return true;
    }();
    Q_UNUSED(watchingQuit);
    OffThread& self = shared();
    self.started(lane);
    ++offThreadOut;
    {
        OffThreadJobs& jobs = offThreadJobs();
        std::lock_guard locker(jobs.mutex);
        jobs.asked[int(lane)].push_back({lane, context, std::move(work), std::move(answer)});
    }
    // One run a job; the lane's one thread takes them in the order asked. The run carries no data
    // of this thread's: the job goes over under the lock above.
    if (lane == Lane::keyring)
        offThreadPool(lane).start([] { runFirstAsked(Lane::keyring); });
    else
        offThreadPool(lane).start([] { runFirstAsked(Lane::hashing); });
}

void OffThread::deliverAnswer() {
    std::optional<OffThreadJob> job;
    {
        OffThreadJobs& jobs = offThreadJobs();
        std::lock_guard locker(jobs.mutex);
        job.emplace(std::move(jobs.done.front()));
        jobs.done.pop_front();
    }
    finished(job->lane);
    --offThreadOut;
    if (job->target && !offThreadQuitting)
        job->answer();
}

void OffThread::hold(Lane lane) {
    OffThreadJobs& jobs = offThreadJobs();
    std::lock_guard locker(jobs.mutex);
    jobs.held[int(lane)] = true;
}

void OffThread::release(Lane lane) {
    OffThreadJobs& jobs = offThreadJobs();
    std::lock_guard locker(jobs.mutex);
    jobs.held[int(lane)] = false;
    jobs.opened.notify_all();
}

bool OffThread::isIdle() {
    return offThreadOut == 0;
}

void OffThread::stopAnswering() {
    offThreadQuitting = true;
}

void OffThread::resumeAnswering() {
    offThreadQuitting = false;
}

void OffThread::started(Lane lane) {
    if (m_waiting[int(lane)]++ == 0)
        Q_EMIT busyChanged(lane, true);
}

void OffThread::finished(Lane lane) {
    if (--m_waiting[int(lane)] == 0)
        Q_EMIT busyChanged(lane, false);
}
