#pragma once

#include "store/core/RecordEdit.h"
#include "store/core/Store.h"

#include <QPointer>
#include <QUuid>

#include <optional>

// A two-way reference to one record of a workspace list, by id, through the Store. Reading
// gives the current record (or, once it is gone, the record as it was when the reference was
// made); writing replaces it in the workspace through the Store's change hook, and is dropped
// when the record is gone.
template <class T> class RecordRef {
public:
    using List = RecordList<T> Database::*;

    // Nothing when the list holds no record with the id.
    static std::optional<RecordRef> make(Store& store, List list, const QUuid& id) {
        const auto index = indexIn(store.db().*list, id);
        if (!index)
            return std::nullopt;
        return RecordRef(store, list, id, (store.db().*list)[*index]);
    }

    QUuid id() const { return m_id; }

    bool exists() const { return m_store && indexIn(m_store->db().*m_list, m_id).has_value(); }

    T get() const {
        if (!m_store)
            return m_fallback;
        const RecordList<T>& records = m_store->db().*m_list;
        const auto index = indexIn(records, m_id);
        return index ? records[*index] : m_fallback;
    }

    void set(const T& value) const {
        if (!m_store)
            return;
        const auto index = indexIn(m_store->db().*m_list, m_id);
        if (!index)
            return;
        const List list = m_list;
        m_store->update([&](Database& db) { (db.*list)[*index] = value; });
    }

    // Edits a copy of the current record and writes it back; an edit that changes nothing
    // writes nothing.
    template <class F> void edit(F&& change) const {
        if (m_store)
            RecordEdit::edit(*m_store, m_list, m_id, std::forward<F>(change));
    }

private:
    RecordRef(Store& store, List list, const QUuid& id, const T& fallback)
        : m_store(&store), m_list(list), m_id(id), m_fallback(fallback) {}

    static std::optional<qsizetype> indexIn(const RecordList<T>& records, const QUuid& id) {
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records[i].id == id)
                return i;
        return std::nullopt;
    }

    QPointer<Store> m_store;
    List m_list;
    QUuid m_id;
    T m_fallback;
};
