#include "security/core/OffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace {

QThreadPool& offThreadPool(OffThread::Lane lane) {
    static QThreadPool* pools[2] = {nullptr, nullptr};
    QThreadPool*& pool = pools[int(lane)];
    if (!pool) {
        pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        // Waits for a call still running before the process goes.
        qAddPostRoutine([] {
            for (QThreadPool*& each : pools) {
                delete each;
                each = nullptr;
            }
        });
    }
    return *pool;
}

} // namespace

OffThread& OffThread::shared() {
    static OffThread instance;
    return instance;
}

void OffThread::wait(Lane lane, const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    OffThread& self = shared();
    self.started(lane);
    QEventLoop loop;
    QSemaphore done;
    offThreadPool(lane).start(QRunnable::create([&] {
        work();
        // Queued to the window's thread: the loop wakes there, not here.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        done.release();
    }));
    loop.exec();
    // The loop can return early when the application is quitting; the work still holds references
    // into this frame.
    done.acquire();
    self.finished(lane);
}

void OffThread::started(Lane lane) {
    if (m_waiting[int(lane)]++ == 0)
        Q_EMIT busyChanged(lane, true);
}

void OffThread::finished(Lane lane) {
    if (--m_waiting[int(lane)] == 0)
        Q_EMIT busyChanged(lane, false);
}
