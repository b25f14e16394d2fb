#pragma once

#include <QSet>
#include <QUuid>

struct Database;

// What one change touched, for listeners of Store::changed() (read through Store::lastChange()).
// A list counts as touched when any of its records is another object than before: records are
// shared handles, so an untouched list costs a pointer comparison per record at most. Listeners
// that read none of the touched kinds skip their work; a wholesale change (undo, redo, import, a
// restore) touches everything and lists no ids.
struct StoreChange {
    enum Kind : quint32 {
        settings = 1u << 0,
        team = 1u << 1,
        suppliers = 1u << 2,
        clients = 1u << 3,
        projects = 1u << 4,
        tasks = 1u << 5,
        quotes = 1u << 6,
        quoteSettings = 1u << 7,
        invoices = 1u << 8,
        recurring = 1u << 9,
        timer = 1u << 10,
        studio = 1u << 11,
        bin = 1u << 12,
        all = (1u << 13) - 1,
    };

    quint32 kinds = all;
    bool wholesale = true;
    // Ids of the records added, removed or edited in the touched lists (empty when wholesale).
    QSet<QUuid> ids;

    bool touches(quint32 mask) const { return (kinds & mask) != 0; }
    // Whether the record with `id` may have changed.
    bool touchesRecord(const QUuid& id) const { return wholesale || ids.contains(id); }

    // Adds what a later change touched, so that one change stands for both.
    void merge(const StoreChange& later);

    static StoreChange everything() { return {}; }
    // The kinds and ids whose records differ between `before` and `after`.
    static StoreChange between(const Database& before, const Database& after);
};
