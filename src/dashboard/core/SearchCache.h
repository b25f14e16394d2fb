#pragma once

#include "dashboard/core/SearchHit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct Database;
namespace SearchIndex {
struct Entry;
}

// The search palette's index, kept between keystrokes: folding the whole workspace and reading
// every text of it on every query costs more than a frame on a large one. Its hits are
// SearchIndex::search's with money and logins, for any workspace it is given. After a change only
// the records that differ, or whose shown names, status or currency differ, are indexed again.
//
// A query word holds no white space, so it lies inside one space-free token of an entry's text:
// the entries keep their tokens as numbers into one dictionary, and a word is looked for once in
// the dictionary's distinct tokens rather than in every entry's text. It is kept small: each
// entry's token numbers are sorted and written as varint gaps in one byte array, its title is the
// record's own text (shared, not copied), only titles that aren't plain ASCII keep a folded copy,
// and subtitles, ids and targets are made again from the records for the hits shown.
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
    // Indexes what changed since the last search now, so the next keystroke finds it done. Off the
    // window's thread, `stop` set by it leaves the cache empty at once, within the record under way.
    // `inRecord` (tests) runs inside each record indexed afresh, after `stop` was read and before
    // the record's entries are made.
    void prepare(const Database& db, const std::atomic<bool>* stop = nullptr,
                 const std::function<void()>* inRecord = nullptr);
    // Whether the index is of this workspace, on this day, in this locale and time zone.
    bool upToDate(const Database& db) const;

    // How many records the last search indexed afresh (all of them the first time).
    qsizetype lastIndexed() const { return m_lastIndexed; }

private:
    // What a record's entries are made from beside the record itself.
    struct Inputs {
        QString name;   // the client name shown
        QString other;  // the task's project name, or the document's or home currency
        int number = 0; // the task has a project; the document's status

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    friend size_t qHash(const Inputs& inputs, size_t seed);
    // One record: its entries, token bytes and folded titles start here, and end where the next
    // record's start.
    struct Slot {
        const void* record;
        quint32 entry;
        quint32 tokens;
        quint32 folded;
        quint32 inputs; // in m_inputs
    };
    struct Row {
        quint32 folded; // where its folded title starts in m_folded, when it isn't plain
        quint32 foldedSize;
        quint32 chars;  // which characters its text holds, roughly
        quint8 kind;    // a SearchKind
        bool plain;     // SearchIndex::isPlain of the title: its fold is its lower case
        char16_t start; // the folded title's first unit, 0 when it is empty
    };

    void refresh(const Database& db, const std::atomic<bool>* stop, const std::function<void()>* inRecord);
    void forget();
    quint32 inputsId(const Inputs& inputs);
    quint32 tokenId(QStringView text);
    QStringView token(quint32 id) const;
    // The tokens that hold the word, as bits by token number; `within`, when given, holds them all.
    std::vector<quint64> tokensHolding(const QString& word, const std::vector<quint64>* within) const;
    // The entry as SearchIndex makes it.
    SearchIndex::Entry entryAt(size_t row) const;

    std::unique_ptr<Database> m_db; // the workspace indexed: it keeps the records alive, so a
                                    // record at an address seen before is that same record
    std::vector<Slot> m_slots;      // one per record, in entry order
    std::vector<Row> m_rows;        // one per entry, in entry order
    std::vector<QString> m_titles;  // one per entry: shares the record's text
    std::vector<quint8> m_tokens;   // per entry: its byte count, then its sorted token numbers as gaps
    QString m_folded;               // the folded titles that aren't plain
    std::vector<Inputs> m_inputs;   // each distinct one once
    QHash<Inputs, quint32> m_inputIds;
    std::vector<quint32> m_tokenTable; // token number + 1 by hash, 0 where free
    QString m_tokenText;               // every token, each followed by a line feed
    std::vector<quint32> m_tokenAt;    // where each token starts in m_tokenText
    qsizetype m_tokensAfterRebuild = 0;
    QDate m_day;
    QString m_context;
    qsizetype m_lastIndexed = 0;
    // The last query's words and the tokens holding each, for the next keystroke.
    QStringList m_lastWords;
    std::vector<std::vector<quint64>> m_lastHolding;
    // The entries that held the last query's words, in entry order.
    QStringList m_lastKeptWords;
    std::vector<quint32> m_lastKept;
};
