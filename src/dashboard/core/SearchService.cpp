#include "dashboard/core/SearchService.h"

#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchIndex.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// One index made at a time, in order. Never deleted: an index that outlives the bounded waits for
// it at the process's end still finds its pool.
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

// The services alive, all of the window's thread: those stopAll stops.
QList<SearchService*>& searchServices() {
    static auto* services = new QList<SearchService*>;
    return *services;
}

// A change whose records are too many to index again within a frame on the window's thread: a
// wholesale one (undo, import, a restore), one of hundreds of records, or of the settings (the home
// currency retitles every project and document).
bool searchServiceBroad(const StoreChange& change) {
    constexpr qsizetype mostRecords = 256;
    return change.wholesale || change.ids.size() > mostRecords || change.touches(StoreChange::settings);
}

} // namespace

struct SearchService::Job {
    SearchCache cache;
    Database snapshot;
    std::atomic<bool> stop{false};
    std::function<void()> hook;
    std::function<void()> inRecord;
    qsizetype indexed = 0; // records indexed afresh in the last round
    // The query typed meanwhile: answered on the thread too, so the window's thread only shows it.
    QMutex mutex;
    std::optional<Answer> asked;
    std::optional<Answer> answer;
};

SearchService::SearchService(const Store& store, QObject* parent)
    : QObject(parent), m_store(store), m_cache(std::make_unique<SearchCache>()) {
    searchServiceRelay();
    searchServices().append(this);
    connect(&store, &Store::changed, this, [this] {
        m_answer.reset();
        if (searchServiceBroad(m_store.lastChange()))
            m_broad = true;
    });
}

SearchService::~SearchService() {
    searchServices().removeOne(this);
    if (m_job)
        m_job->stop = true;
}

bool SearchService::stopAll(int withinMs) {
    for (SearchService* service : std::as_const(searchServices()))
        if (service->m_job)
            service->m_job->stop = true;
    return searchServicePool().waitForDone(withinMs);
}

bool SearchService::isReady() const {
    if (m_job || m_cache->isEmpty())
        return false;
    // Asked from a listener of the same change, the store's own account of it counts.
    const bool broad = m_broad || searchServiceBroad(m_store.lastChange());
    return !broad || m_cache->upToDate(m_store.db());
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
    if (!m_job && !isReady())
        start();
    if (m_job) {
        QMutexLocker locker(&m_job->mutex);
        m_job->asked = Answer{query, limit, {}};
        return std::nullopt;
    }
    if (m_answer && m_answer->query == query && m_answer->limit == limit) {
        const QList<SearchHit> hits = std::move(m_answer->hits);
        m_answer.reset();
        return hits;
    }
    m_answer.reset();
    return m_cache->search(m_store.db(), query, limit);
}

void SearchService::start() {
    auto job = std::make_shared<Job>();
    // What is indexed already is kept: only the records that differ are indexed again.
    job->cache = std::move(*m_cache);
    job->hook = m_hook;
    job->inRecord = m_recordHook;
    m_job = job;
    run(job);
}

void SearchService::run(const std::shared_ptr<Job>& job) {
    job->snapshot = m_store.db();
    m_broad = false;
    if (!QCoreApplication::instance()) {
        job->cache.prepare(job->snapshot);
        job->indexed = job->cache.lastIndexed();
        finished(job);
        return;
    }
    QPointer<SearchService> self(this);
    searchServicePool().start(QRunnable::create([job, self = std::move(self)]() mutable {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        if (job->hook)
            job->hook();
        job->cache.prepare(job->snapshot, &job->stop, job->inRecord ? &job->inRecord : nullptr);
        job->indexed = job->cache.lastIndexed();
        std::optional<Answer> asked;
        {
            QMutexLocker locker(&job->mutex);
            asked = job->asked;
        }
        if (asked && !job->stop) {
            asked->hits = job->cache.search(job->snapshot, asked->query, asked->limit);
            job->answer = std::move(asked);
        }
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
    m_lastRoundIndexed = job->indexed;
    // The workspace changed while it was indexed: what changed is indexed too, off the thread,
    // before any query reads it.
    if (job->cache.isEmpty() || !job->cache.upToDate(m_store.db())) {
        job->answer.reset();
        run(job);
        return;
    }
    *m_cache = std::move(job->cache);
    // Its hits are of this workspace; the palette takes them if it still shows that query.
    m_answer = std::move(job->answer);
    m_job.reset();
    Q_EMIT ready();
}
