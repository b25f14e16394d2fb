#pragma once

#include "dashboard/core/SearchKind.h"
#include "dashboard/core/SearchTarget.h"

#include <QString>

// One ranked search result.
struct SearchHit {
    QString id; // the entry's: a kind prefix and the record's upper-case UUID ("client:6F1C…")
    SearchKind kind = SearchKind::client;
    QString title;    // cut around the first query word
    QString subtitle; // as the entry has it
    SearchTarget target;
    int score = 0;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};
