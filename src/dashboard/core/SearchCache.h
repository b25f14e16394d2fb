#pragma once

#include "dashboard/core/SearchHit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

struct Database;

// The search palette's index, kept between keystrokes: folding the whole workspace on every
// query costs more than a frame on a large one. Its hits are SearchIndex::search's with money
// and logins, for any workspace it is given. After a change only the records that differ, or
// whose shown names, status or currency differ, are indexed again.
class SearchCache {
public:
    SearchCache();
    ~SearchCache();
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;

    QList<SearchHit> search(const Database& db, const QString& query, int limit);

    // How many records the last search indexed afresh (all of them the first time).
    qsizetype lastIndexed() const { return m_lastIndexed; }

private:
    struct Folded;
    struct Unit;
    void refresh(const Database& db);
    bool upToDate(const Database& db) const;

    std::unique_ptr<Database> m_db; // the workspace indexed: it keeps the records alive, so a
                                    // record at an address seen before is that same record
    QHash<const void*, std::shared_ptr<const Unit>> m_units;
    QList<std::shared_ptr<const Unit>> m_order; // entry order
    QList<const Folded*> m_entries;             // every unit's entries, in entry order
    QDate m_day;
    QString m_context;
    qsizetype m_lastIndexed = 0;
};
