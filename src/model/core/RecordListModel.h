#pragma once

#include "model/core/RecordList.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QHash>

#include <algorithm>

#include <utility>

namespace RecordListModelRuns {
// Marks the longest strictly increasing subsequence of `places`, ignoring the negative ones
// (rows that have no place); O(n log n), so a list of 60,000 rows is diffed within a frame.
inline QList<bool> longestIncreasing(const QList<qsizetype>& places) {
    QList<qsizetype> tails; // tails[k]: index into places ending the best run of length k + 1
    QList<qsizetype> previous(places.size(), -1);
    for (qsizetype i = 0; i < places.size(); ++i) {
        const qsizetype place = places.at(i);
        if (place < 0)
            continue;
        const auto at =
            std::lower_bound(tails.cbegin(), tails.cend(), place,
                             [&](qsizetype tail, qsizetype value) { return places.at(tail) < value; });
        const qsizetype length = at - tails.cbegin();
        if (length > 0)
            previous[i] = tails.at(length - 1);
        if (length == tails.size())
            tails.append(i);
        else
            tails[length] = i;
    }
    QList<bool> marked(places.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
        marked[i] = true;
    return marked;
}

// How many runs of new rows a change puts in: places in `next` not taken by a row that stays,
// counted where a run starts.
inline qsizetype insertedRuns(const QList<qsizetype>& places, const QList<bool>& stays, qsizetype nextSize) {
    QList<bool> taken(nextSize, false);
    for (qsizetype i = 0; i < places.size(); ++i)
        if (stays.at(i))
            taken[places.at(i)] = true;
    qsizetype runs = 0;
    for (qsizetype j = 0; j < nextSize; ++j)
        runs += !taken.at(j) && (j == 0 || taken.at(j - 1));
    return runs;
}

constexpr qsizetype maxRuns = 32;
} // namespace RecordListModelRuns

// A list model whose rows are the records of a RecordList, in its order: the base of every list
// screen's model. `setRecords` moves the rows to a new list and tells views only what changed
// (rows removed, rows inserted, rows whose record changed), so a view repaints a row rather than
// rebuilding. A list that is the very same storage costs nothing; a row that moves is told as
// removed and inserted again; keys that repeat in the new list are told as a reset. A table
// (`Base` QAbstractTableModel) changes whole rows.
template <class T, class Base = QAbstractListModel> class RecordListModel : public Base {
public:
    using Base::Base;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    const RecordList<T>& records() const { return m_rows; }
    // The record shown at a valid row.
    const T& record(int row) const { return m_rows.at(row); }

protected:
    // `keyOf(record)` is what a row keeps across edits (an id, a path).
    template <class KeyOf> void setRecords(const RecordList<T>& next, KeyOf keyOf);
    // For a model that knows where its few edited records go: the row taken out, `from`'s record
    // `i` put in at `row`, or put in place of the row's record (told as changed when it differs).
    // None reads the other rows, so a long list costs what moves, not a pass over every row.
    void takeRow(int row) {
        this->beginRemoveRows({}, row, row);
        m_rows.remove(row);
        this->endRemoveRows();
    }
    void putRow(int row, const RecordList<T>& from, qsizetype i) {
        this->beginInsertRows({}, row, row);
        m_rows.insertShared(row, from, i, i + 1);
        this->endInsertRows();
    }
    void replaceRow(int row, const RecordList<T>& from, qsizetype i) {
        if (m_rows.sharesWith(row, from, i))
            return;
        const bool differs = !(m_rows.at(row) == from.at(i));
        m_rows.replaceShared(row, from, i);
        if (differs) {
            const int lastColumn = static_cast<const QAbstractItemModel*>(this)->columnCount() - 1;
            Q_EMIT this->dataChanged(this->index(row, 0), this->index(row, lastColumn));
        }
    }

private:
    // Takes `next`, whose rows are the shown ones in the same order, and reports those changed.
    void changeRows(const RecordList<T>& next);
    void reset(const RecordList<T>& next) {
        this->beginResetModel();
        m_rows = next;
        this->endResetModel();
    }
    RecordList<T> m_rows;
};

template <class T, class Base>
template <class KeyOf>
void RecordListModel<T, Base>::setRecords(const RecordList<T>& next, KeyOf keyOf) {
    if (m_rows.sharesStorageWith(next))
        return;
    if (m_rows.isEmpty()) {
        // Nothing shown yet: every row is new, whatever the keys.
        if (!next.isEmpty()) {
            this->beginInsertRows({}, 0, int(next.size() - 1));
            m_rows = next;
            this->endInsertRows();
        }
        return;
    }
    // Rows that are the very same records at either end stay without being read: the usual edit
    // changes a few rows of a long list, and reading every row's key costs a cache miss a row.
    const qsizetype common = std::min(m_rows.size(), next.size());
    qsizetype head = 0;
    while (head < common && m_rows.sharesWith(head, next, head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && m_rows.sharesWith(m_rows.size() - 1 - tail, next, next.size() - 1 - tail))
        ++tail;
    const qsizetype newEnd = next.size() - tail;
    const auto oldEnd = [&] { return m_rows.size() - tail; };
    // Between them, the usual edit keeps every row where it was.
    if (oldEnd() == newEnd) {
        bool sameKeys = true;
        for (qsizetype i = head; sameKeys && i < newEnd; ++i)
            sameKeys = m_rows.sharesWith(i, next, i) || keyOf(m_rows.at(i)) == keyOf(next.at(i));
        if (sameKeys)
            return changeRows(next);
    }
    using Key = std::decay_t<decltype(keyOf(next.at(0)))>;
    QHash<Key, qsizetype> nextRow;
    nextRow.reserve(newEnd - head);
    for (qsizetype j = head; j < newEnd; ++j)
        nextRow.insert(keyOf(next.at(j)), j);
    if (nextRow.size() != newEnd - head)
        return reset(next);

    // The rows that stay are the longest run whose places keep their order; the others (gone,
    // moved, or a key shown twice) are removed, and a moved row comes back in the insertions.
    QList<qsizetype> places;
    places.reserve(oldEnd() - head);
    for (qsizetype i = head; i < oldEnd(); ++i) {
        const qsizetype at = nextRow.value(keyOf(m_rows.at(i)), -1);
        places.append(at < 0 ? -1 : at - head);
    }
    const QList<bool> stays = RecordListModelRuns::longestIncreasing(places);
    // Each run of rows that goes or comes is one shift of the whole list for the model and
    // every proxy: past a few dozen (a re-sort, a project's time entries all over a dated
    // list) a reset costs less.
    qsizetype runs = RecordListModelRuns::insertedRuns(places, stays, newEnd - head);
    for (qsizetype i = 0; i < stays.size(); ++i)
        runs += !stays.at(i) && (i == 0 || stays.at(i - 1));
    if (runs > RecordListModelRuns::maxRuns)
        return reset(next);

    // Rows that went, last run first so earlier rows keep their numbers.
    for (qsizetype end = oldEnd(); end > head;) {
        if (stays.at(end - 1 - head)) {
            --end;
            continue;
        }
        qsizetype first = end - 1;
        while (first > head && !stays.at(first - 1 - head))
            --first;
        this->beginRemoveRows({}, int(first), int(end - 1));
        m_rows.remove(first, end - first);
        this->endRemoveRows();
        end = first;
    }

    // Rows that came: the rows before j stand for next's first j rows, so each run goes in at j.
    for (qsizetype j = head; j < newEnd;) {
        if (j < oldEnd() && keyOf(m_rows.at(j)) == keyOf(next.at(j))) {
            ++j;
            continue;
        }
        const qsizetype stop = j < oldEnd() ? nextRow.value(keyOf(m_rows.at(j))) : newEnd;
        this->beginInsertRows({}, int(j), int(stop - 1));
        m_rows.insertShared(j, next, j, stop);
        this->endInsertRows();
        j = stop;
    }

    changeRows(next);
}

template <class T, class Base> void RecordListModel<T, Base>::changeRows(const RecordList<T>& next) {
    // Rows whose record is another object now and differs from the one shown.
    QList<std::pair<qsizetype, qsizetype>> changed;
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (m_rows.sharesWith(i, next, i) || m_rows.at(i) == next.at(i))
            continue;
        if (!changed.isEmpty() && changed.last().second == i - 1)
            changed.last().second = i;
        else
            changed.append({i, i});
    }
    m_rows = next;
    const int lastColumn = static_cast<const QAbstractItemModel*>(this)->columnCount() - 1;
    for (const auto& [first, last] : std::as_const(changed))
        Q_EMIT this->dataChanged(this->index(int(first), 0), this->index(int(last), lastColumn));
}
