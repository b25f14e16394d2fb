#pragma once

#include "model/core/RecordList.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

// Repairs the record with one id in many copies of its list (the workspace and the snapshots undo
// keeps) so that what the copies shared stays shared: each distinct list and each distinct record
// is repaired once, and every copy that held it gets the same result. Repairing each copy on its
// own would give every snapshot a record, and a list, of its own.
template <class T> class RecordRepair {
public:
    // The repaired copy of a record, or nothing when it needs no repair.
    using Fix = std::function<std::optional<T>(const T&)>;

    RecordRepair(const QUuid& id, Fix fix) : m_id(id), m_fix(std::move(fix)) {}

    void apply(RecordList<T>& records) {
        for (const Seen& seen : m_lists)
            if (records.size() == seen.before.size() && records.sharesStorageWith(seen.before)) {
                records = seen.after;
                return;
            }
        Seen seen{records, records};
        const qsizetype at = records.indexOfId(m_id);
        if (at >= 0) {
            const qsizetype fixed = repaired(records, at);
            if (!m_after.sharesWith(fixed, records, at))
                seen.after.replaceShared(at, m_after, fixed);
        }
        records = seen.after;
        m_lists.append(std::move(seen));
    }

private:
    // Where the repaired form of records[at] is in m_after, made when first seen.
    qsizetype repaired(const RecordList<T>& records, qsizetype at) {
        const T* record = &records.at(at);
        if (const auto found = m_records.constFind(record); found != m_records.constEnd())
            return *found;
        const qsizetype slot = m_after.size();
        // Kept alive, so no other record takes its address while the repair runs.
        m_before.appendShared(records, at);
        if (std::optional<T> fixed = m_fix(*record))
            m_after.append(std::move(*fixed));
        else
            m_after.appendShared(records, at);
        m_records.insert(record, slot);
        return slot;
    }

    // A list as first seen (kept alive for the same reason) and what it became.
    struct Seen {
        RecordList<T> before;
        RecordList<T> after;
    };

    QUuid m_id;
    Fix m_fix;
    QList<Seen> m_lists;
    RecordList<T> m_before;
    RecordList<T> m_after;
    QHash<const T*, qsizetype> m_records;
};
