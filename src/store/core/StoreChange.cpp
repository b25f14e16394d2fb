/*
 * Works out which kinds of data and which records differ between two databases, and folds
 * successive changes into one. Lists are compared by whether their records share storage, while
 * settings, timer and studio are compared by value. The ids from all lists end up in one set.
 */
#include "store/core/StoreChange.h"

#include "model/core/Database.h"

namespace {

// Adds the ids of the records that are not shared between the lists: a run of shared records is
// skipped from each end, so an edit, insert or removal costs one comparison per record.
template <class T>
bool addChangedIds(const RecordList<T>& before, const RecordList<T>& after, QSet<QUuid>& ids) {
    if (before.sharesStorageWith(after))
        return false;
    qsizetype head = 0;
    const qsizetype shortest = std::min(before.size(), after.size());
    while (head < shortest && before.sharesWith(head, after, head))
        ++head;
    qsizetype tailBefore = before.size();
    qsizetype tailAfter = after.size();
    // Stopping at `head` keeps the two runs from overlapping. From A B C to A B X C, `head` stops
    // at 2 and the tails at 2 and 3, so only the id of X is added.
    while (tailBefore > head && tailAfter > head && before.sharesWith(tailBefore - 1, after, tailAfter - 1)) {
        --tailBefore;
        --tailAfter;
    }
    for (qsizetype i = head; i < tailBefore; ++i)
        ids.insert(before.at(i).id);
    for (qsizetype i = head; i < tailAfter; ++i)
        ids.insert(after.at(i).id);
    // Lists that were copied but still share all their records in the same order count as
    // unchanged.
    return head < tailBefore || head < tailAfter;
}
} // namespace

StoreChange StoreChange::between(const Database& before, const Database& after) {
    StoreChange change;
    // A new StoreChange stands for everything changed, so it is emptied before kinds are added.
    change.kinds = 0;
    change.wholesale = false;
    auto list = [&](const auto& a, const auto& b, Kind kind) {
        if (addChangedIds(a, b, change.ids))
            change.kinds |= kind;
    };
    auto value = [&](const auto& a, const auto& b, Kind kind) {
        if (!(a == b))
            change.kinds |= kind;
    };
    value(before.settings, after.settings, settings);
    list(before.team, after.team, team);
    list(before.suppliers, after.suppliers, suppliers);
    list(before.clients, after.clients, clients);
    list(before.projects, after.projects, projects);
    list(before.tasks, after.tasks, tasks);
    list(before.quotes, after.quotes, quotes);
    value(before.quoteSettings, after.quoteSettings, quoteSettings);
    list(before.invoices, after.invoices, invoices);
    list(before.recurring, after.recurring, recurring);
    value(before.timer, after.timer, timer);
    value(before.studio, after.studio, studio);
    list(before.bin, after.bin, bin);
    return change;
}

// Once either change is wholesale the ids are dropped, as touchesRecord then answers true for any
// id.
void StoreChange::merge(const StoreChange& later) {
    kinds |= later.kinds;
    wholesale = wholesale || later.wholesale;
    if (wholesale)
        ids.clear();
    else
        ids.unite(later.ids);
}
