#include "security/core/OffThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>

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

struct OffThreadGate {
    QMutex mutex;
    QWaitCondition opened;
    bool held[2] = {false, false};
};

OffThreadGate& offThreadGate() {
    static auto* gate = new OffThreadGate;
    return *gate;
}

std::atomic<bool> offThreadQuitting{false};
std::atomic<int> offThreadOut{0};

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
    const QPointer<QObject> target(context);
    offThreadPool(lane).start(
        QRunnable::create([lane, target, work = std::move(work), answer = std::move(answer)]() mutable {
            {
                OffThreadGate& gate = offThreadGate();
                QMutexLocker locker(&gate.mutex);
                while (gate.held[int(lane)])
                    gate.opened.wait(&gate.mutex);
            }
            work();
            // Back on the window's thread, through the lane's object, which lives as long as the
            // process: the context may be gone by now and is looked at there, not here.
            QMetaObject::invokeMethod(
                &OffThread::shared(),
                [lane, target, answer = std::move(answer)] {
                    OffThread::shared().finished(lane);
                    --offThreadOut;
                    if (target && !offThreadQuitting)
                        answer();
                },
                Qt::QueuedConnection);
        }));
}

void OffThread::hold(Lane lane) {
    OffThreadGate& gate = offThreadGate();
    QMutexLocker locker(&gate.mutex);
    gate.held[int(lane)] = true;
}

void OffThread::release(Lane lane) {
    OffThreadGate& gate = offThreadGate();
    QMutexLocker locker(&gate.mutex);
    gate.held[int(lane)] = false;
    gate.opened.wakeAll();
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
