#pragma once

#include "model/core/RecordList.h"

#include <QHash>
#include <QList>

#include <utility>

// A value worked out from each record of a list, kept across changes. Records are shared and
// immutable, so one that is the very object it was keeps its value and only records added or
// edited are worked out again: an edit costs a pointer comparison per record. The list last seen
// is held, so no remembered address can be reused by another record.
template <class T, class V> class RecordMemo {
public:
    // Brings the values in line with `list`; `work(record)` gives the value of a record not seen.
    template <class Work> void update(const RecordList<T>& list, Work work) {
        if (m_valid && list.sharesStorageWith(m_kept))
            return;
        QList<V> values;
        values.reserve(list.size());
        QHash<const T*, qsizetype> seen; // filled only once records moved
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (m_valid && i < m_kept.size() && list.sharesWith(i, m_kept, i)) {
                values.append(m_values[i]);
                continue;
            }
            if (m_valid && seen.isEmpty() && !m_kept.isEmpty()) {
                seen.reserve(m_kept.size());
                for (qsizetype j = 0; j < m_kept.size(); ++j)
                    seen.insert(&std::as_const(m_kept)[j], j); // const: reading never clones
            }
            const auto it = seen.constFind(&list[i]);
            values.append(it != seen.cend() ? m_values[*it] : V(work(list[i])));
        }
        m_kept = list;
        m_values = std::move(values);
        m_valid = true;
    }
    // Every value is worked out again at the next update (what it read besides the record moved).
    void clear() { m_valid = false; }

    // The value of record i of the list last given.
    const V& at(qsizetype i) const { return m_values[i]; }
    const QList<V>& values() const { return m_values; }

private:
    RecordList<T> m_kept;
    QList<V> m_values;
    bool m_valid = false;
};
