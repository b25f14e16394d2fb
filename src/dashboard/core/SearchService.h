#pragma once

#include "dashboard/core/SearchHit.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SearchCache;
class Store;

// The search palette's index over one store, kept for the window's life, and how the palette asks
// it. Indexing a large workspace whole takes longer than a frame, so the window's thread never
// does it: the first index, and the index again after a broad change (undo, import, a restore, an
// edit of hundreds of records or of the settings), is made off it on a snapshot of the workspace.
// While it is made a query has no answer yet (`search` gives none) and `ready()` comes once it
// is, to ask again with what is typed then; the query typed meanwhile is answered there too. The
// workspace changed while it was made is indexed too, off the thread, before it is handed over,
// so no hit is from an older workspace than the one shown. Once made, a query is answered at once,
// after what an ordinary edit changed (a few records) is indexed on the window's thread.
class SearchService : public QObject {
    Q_OBJECT
public:
    explicit SearchService(const Store& store, QObject* parent = nullptr);
    // Never waits: an index under way is told to stop and ends within the record it is indexing
    // (the process's end waits for it: stopAll).
    ~SearchService() override;

    // How long the process's end waits for an index told to stop: far longer than one record takes.
    static constexpr int stopWithinMs = 1000;
    // For the process's end: every index under way is told to stop, its answer dropped, and the
    // indexing thread is waited for up to `withinMs`. True once it has nothing left to run.
    static bool stopAll(int withinMs = 0);

    // Makes the index ready for the next query: starts it off the thread when it is missing, else
    // indexes what an edit changed.
    void warm();
    // Whether a query is answered at once.
    bool isReady() const;
    // The query's best hits in the workspace as it is now; none while the index is being made
    // (started here when missing). A query of no words is answered at once, with no hits.
    std::optional<QList<SearchHit>> search(const QString& query, int limit);
    // The index the window's thread holds (empty while one is being made).
    const SearchCache& cache() const { return *m_cache; }
    // How many records the last round off the thread indexed afresh: all of them the first time,
    // what changed meanwhile in a round after it.
    qsizetype lastRoundIndexed() const { return m_lastRoundIndexed; }

    // Tests: runs on the indexing thread before each round of indexing, to see where it runs or
    // hold it there.
    void setIndexingHook(std::function<void()> hook) { m_hook = std::move(hook); }
    // Tests: runs on the indexing thread inside each record it indexes afresh, after it last looked
    // whether to stop and before the record's entries (the money in them too) are made, to hold it
    // in the middle of a record.
    void setRecordHook(std::function<void()> hook) { m_recordHook = std::move(hook); }

Q_SIGNALS:
    // The index is made: queries are answered again.
    void ready();

private:
    // A query asked while the index was made, and its hits once answered with it.
    struct Answer {
        QString query;
        int limit = 0;
        QList<SearchHit> hits;
    };
    struct Job;
    void start();
    void run(const std::shared_ptr<Job>& job);
    void finished(const std::shared_ptr<Job>& job);

    const Store& m_store;
    std::unique_ptr<SearchCache> m_cache;
    std::shared_ptr<Job> m_job; // the index being made, off the thread
    bool m_broad = false;       // a change too broad to index on the window's thread, since the last round
    qsizetype m_lastRoundIndexed = 0;
    std::optional<Answer> m_answer; // answered with the index made, until asked again
    std::function<void()> m_hook;
    std::function<void()> m_recordHook;
};
