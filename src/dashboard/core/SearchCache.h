#pragma once

#include "dashboard/core/SearchHit.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct Database;

// The search palette's index, kept between keystrokes: folding the whole workspace and reading
// every text of it on every query costs more than a frame on a large one. Its hits are
// SearchIndex::search's with money and logins, for any workspace it is given. After a change only
// the records that differ, or whose shown names, status or currency differ, are indexed again.
//
// A query word holds no white space, so it lies inside one space-free token of an entry's text:
// the entries keep their tokens as numbers into one dictionary, and a word is looked for once in
// the dictionary's distinct tokens rather than in every entry's text.
class SearchCache {
public:
    SearchCache();
    ~SearchCache();
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;
    SearchCache(SearchCache&&) noexcept;
    SearchCache& operator=(SearchCache&&) noexcept;

    // Nothing indexed yet.
    bool isEmpty() const { return !m_db; }

    QList<SearchHit> search(const Database& db, const QString& query, int limit);
    // Indexes what changed since the last search now, so the next keystroke finds it done.
    void prepare(const Database& db);

    // How many records the last search indexed afresh (all of them the first time).
    qsizetype lastIndexed() const { return m_lastIndexed; }

private:
    struct Folded;
    struct Unit;
    struct Row {
        const Folded* folded;
        const quint32* tokens; // in its unit: the title's, then the whole text's
        quint32 titleCount;
        quint32 count;
        SearchKind kind;
        quint64 chars; // which characters its text holds, roughly
    };

    void refresh(const Database& db);
    bool upToDate(const Database& db) const;
    void forget();
    quint32 tokenId(const QString& text);
    QStringView token(quint32 id) const;
    // The tokens that hold the word, as bits by token number.
    std::vector<quint64> tokensHolding(const QString& word) const;

    std::unique_ptr<Database> m_db; // the workspace indexed: it keeps the records alive, so a
                                    // record at an address seen before is that same record
    struct Slot {
        const void* record;
        std::shared_ptr<const Unit> unit;
    };
    std::vector<Slot> m_slots;         // one per record, in entry order
    std::vector<Row> m_rows;           // every unit's entries, in entry order
    std::vector<quint32> m_tokenTable; // token number + 1 by hash, 0 where free
    QString m_tokenText;               // every token, each followed by a line feed
    std::vector<qsizetype> m_tokenAt;  // where each token starts in m_tokenText
    qsizetype m_tokensAfterRebuild = 0;
    QDate m_day;
    QString m_context;
    qsizetype m_lastIndexed = 0;
};
