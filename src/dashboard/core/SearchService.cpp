#include "dashboard/core/SearchService.h"

#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchIndex.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// One index made at a time, in order. Never deleted: deleting a pool joins its thread, and
// nothing waits for an index (a stopped one ends on its own).
QThreadPool& searchServicePool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

// Where a made index is handed back: an object of the window's thread that lives as long as the
// process, so the answer can be posted whatever has gone meanwhile, and the service asked for it
// is looked for there.
QObject& searchServiceRelay() {
    static auto* relay = new QObject;
    return *relay;
}

} // namespace

struct SearchService::Job {
    SearchCache cache;
    Database snapshot;
    std::atomic<bool> stop{false};
    std::function<void()> hook;
};

SearchService::SearchService(const Store& store, QObject* parent)
    : QObject(parent), m_store(store), m_cache(std::make_unique<SearchCache>()) {
    searchServiceRelay();
    connect(&store, &Store::changed, this, [this] {
        if (m_store.lastChange().wholesale)
            m_wholesale = true;
    });
}

SearchService::~SearchService() {
    if (m_job)
        m_job->stop = true;
}

bool SearchService::isReady() const {
    if (m_job || m_cache->isEmpty())
        return false;
    // Asked from a listener of the same change, the store's own account of it counts.
    const bool wholesale = m_wholesale || m_store.lastChange().wholesale;
    return !wholesale || m_cache->upToDate(m_store.db());
}

void SearchService::warm() {
    if (m_job)
        return;
    if (!isReady())
        start();
    else
        m_cache->prepare(m_store.db());
}

std::optional<QList<SearchHit>> SearchService::search(const QString& query, int limit) {
    if (SearchIndex::words(query).isEmpty())
        return QList<SearchHit>();
    if (m_job)
        return std::nullopt;
    if (!isReady()) {
        start();
        return std::nullopt;
    }
    return m_cache->search(m_store.db(), query, limit);
}

void SearchService::start() {
    auto job = std::make_shared<Job>();
    // What is indexed already is kept: only the records that differ are indexed again.
    job->cache = std::move(*m_cache);
    job->hook = m_hook;
    m_job = job;
    run(job);
}

void SearchService::run(const std::shared_ptr<Job>& job) {
    job->snapshot = m_store.db();
    m_wholesale = false;
    if (!QCoreApplication::instance()) {
        job->cache.prepare(job->snapshot);
        finished(job);
        return;
    }
    QPointer<SearchService> self(this);
    searchServicePool().start(QRunnable::create([job, self = std::move(self)]() mutable {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        if (job->hook)
            job->hook();
        job->cache.prepare(job->snapshot, &job->stop);
        QMetaObject::invokeMethod(
            &searchServiceRelay(),
            [job, self = std::move(self)] {
                if (self && !job->stop)
                    self->finished(job);
            },
            Qt::QueuedConnection);
    }));
}

void SearchService::finished(const std::shared_ptr<Job>& job) {
    if (job != m_job)
        return;
    m_lastRoundIndexed = job->cache.lastIndexed();
    // The workspace changed while it was indexed: what changed is indexed too, off the thread,
    // before any query reads it.
    if (job->cache.isEmpty() || !job->cache.upToDate(m_store.db())) {
        run(job);
        return;
    }
    *m_cache = std::move(job->cache);
    m_job.reset();
    Q_EMIT ready();
}
