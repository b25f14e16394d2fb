#pragma once

#include <QList>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <utility>

// One shared, immutable record: an intrusive count keeps the handle one pointer wide, which halves
// what every snapshot of a long list costs.
template <class T> class RecordHandle {
public:
    RecordHandle() = default;
    template <class... Args> static RecordHandle make(Args&&... args) {
        RecordHandle handle;
        handle.m_node = new Node{{1}, T(std::forward<Args>(args)...)};
        return handle;
    }
    RecordHandle(const RecordHandle& other) : m_node(other.m_node) {
        if (m_node)
            m_node->count.fetch_add(1, std::memory_order_relaxed);
    }
    RecordHandle(RecordHandle&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    RecordHandle& operator=(RecordHandle other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~RecordHandle() {
        if (m_node && m_node->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_node;
    }
    const T& operator*() const { return m_node->value; }
    const T* operator->() const { return &m_node->value; }
    const T* get() const { return m_node ? &m_node->value : nullptr; }
    // Gives a record no other list holds for writing; clones it first when it is shared.
    T& detach() {
        if (m_node->count.load(std::memory_order_acquire) != 1)
            *this = make(m_node->value);
        return m_node->value;
    }
    friend bool operator==(const RecordHandle& a, const RecordHandle& b) { return a.m_node == b.m_node; }

private:
    struct Node {
        std::atomic<int> count;
        T value;
    };
    Node* m_node = nullptr;
};

// A list of workspace records, each held by a shared, immutable handle. Copying the list (an undo
// snapshot, the copy `Store::update` edits) copies pointers; writing to a record through non-const
// access clones that record alone when another list still shares it. Reading never copies, so look
// records up through const access (`std::as_const`, `byId`) and write only to the one you change.
template <class T> class RecordList {
public:
    using value_type = T;
    using Handle = RecordHandle<T>;
    using size_type = qsizetype;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        explicit const_iterator(typename QList<Handle>::const_iterator it) : m_it(it) {}
        const T& operator*() const { return **m_it; }
        const T* operator->() const { return m_it->get(); }
        const T& operator[](qsizetype n) const { return *m_it[n]; }
        const_iterator& operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        const_iterator& operator--() { --m_it; return *this; }
        const_iterator operator--(int) { return const_iterator(m_it--); }
        const_iterator& operator+=(qsizetype n) { m_it += n; return *this; }
        const_iterator& operator-=(qsizetype n) { m_it -= n; return *this; }
        friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
        friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
        friend qsizetype operator-(const const_iterator& a, const const_iterator& b) { return a.m_it - b.m_it; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_it == b.m_it; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_it <=> b.m_it; }

    private:
        typename QList<Handle>::const_iterator m_it;
    };

    // Dereferencing clones the record when it is shared, like writing through `operator[]`.
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = T*;
        using reference = T&;
        iterator() = default;
        explicit iterator(typename QList<Handle>::iterator it) : m_it(it) {}
        T& operator*() const { return detached(*m_it); }
        T* operator->() const { return &detached(*m_it); }
        iterator& operator++() { ++m_it; return *this; }
        iterator operator++(int) { return iterator(m_it++); }
        iterator& operator--() { --m_it; return *this; }
        iterator operator--(int) { return iterator(m_it--); }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_it == b.m_it; }

    private:
        typename QList<Handle>::iterator m_it;
    };

    RecordList() = default;
    RecordList(std::initializer_list<T> records) {
        m_items.reserve(qsizetype(records.size()));
        for (const T& record : records)
            append(record);
    }
    RecordList(const QList<T>& records) { // NOLINT: a plain list converts, as tests and makers build them
        m_items.reserve(records.size());
        for (const T& record : records)
            append(record);
    }
    QList<T> toList() const {
        QList<T> out;
        out.reserve(size());
        for (const Handle& handle : m_items)
            out.append(*handle);
        return out;
    }

    qsizetype size() const { return m_items.size(); }
    qsizetype count() const { return m_items.size(); }
    qsizetype length() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool empty() const { return m_items.isEmpty(); }

    const T& at(qsizetype i) const { return *m_items.at(i); }
    const T& operator[](qsizetype i) const { return *m_items.at(i); }
    T& operator[](qsizetype i) { return detached(m_items[i]); }
    const T& first() const { return *m_items.first(); }
    const T& last() const { return *m_items.last(); }
    const T& constFirst() const { return *m_items.constFirst(); }
    const T& constLast() const { return *m_items.constLast(); }
    T& first() { return detached(m_items.first()); }
    T& last() { return detached(m_items.last()); }

    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }

    void reserve(qsizetype n) { m_items.reserve(n); }
    void clear() { m_items.clear(); }
    void append(const T& record) { m_items.append(Handle::make(record)); }
    void append(T&& record) { m_items.append(Handle::make(std::move(record))); }
    void append(const RecordList& other) { m_items.append(other.m_items); }
    // Record i of `other`, shared rather than copied.
    void appendShared(const RecordList& other, qsizetype i) { m_items.append(other.m_items[i]); }
    // Records [from, to) of `other` put in at `at`, shared rather than copied; the records after
    // them move along without being touched.
    void insertShared(qsizetype at, const RecordList& other, qsizetype from, qsizetype to) {
        m_items.insert(at, to - from, Handle());
        for (qsizetype i = from; i < to; ++i)
            m_items[at + i - from] = other.m_items[i];
    }
    void replaceShared(qsizetype i, const RecordList& other, qsizetype j) { m_items[i] = other.m_items[j]; }
    void push_back(const T& record) { append(record); }
    void prepend(const T& record) { m_items.prepend(Handle::make(record)); }
    void insert(qsizetype i, const T& record) { m_items.insert(i, Handle::make(record)); }
    void replace(qsizetype i, const T& record) { m_items.replace(i, Handle::make(record)); }
    void removeAt(qsizetype i) { m_items.removeAt(i); }
    void remove(qsizetype i, qsizetype n = 1) { m_items.remove(i, n); }
    void removeFirst() { m_items.removeFirst(); }
    void removeLast() { m_items.removeLast(); }
    T takeAt(qsizetype i) { return *m_items.takeAt(i); }
    T takeFirst() { return *m_items.takeFirst(); }
    T takeLast() { return *m_items.takeLast(); }
    void move(qsizetype from, qsizetype to) { m_items.move(from, to); }
    void swapItemsAt(qsizetype i, qsizetype j) { m_items.swapItemsAt(i, j); }
    template <class Pred> qsizetype removeIf(Pred pred) {
        return m_items.removeIf([&](const Handle& handle) { return pred(*handle); });
    }
    // Orders the records without copying any of them.
    template <class Less> void stableSort(Less less) {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](const Handle& a, const Handle& b) { return less(*a, *b); });
    }
    RecordList& operator<<(const T& record) {
        append(record);
        return *this;
    }
    RecordList& operator+=(const T& record) {
        append(record);
        return *this;
    }

    // Lookups by the record's `id`.
    qsizetype indexOfId(const QUuid& id) const {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (m_items[i]->id == id)
                return i;
        return -1;
    }
    const T* byId(const QUuid& id) const {
        const qsizetype i = indexOfId(id);
        return i < 0 ? nullptr : m_items[i].get();
    }
    // The record with the id, made private to this list for writing; null when there is none.
    T* editById(const QUuid& id) {
        const qsizetype i = indexOfId(id);
        return i < 0 ? nullptr : &detached(m_items[i]);
    }
    bool containsId(const QUuid& id) const { return indexOfId(id) >= 0; }

    // Whether record i is the very object another list holds at j (an untouched snapshot entry).
    bool sharesWith(qsizetype i, const RecordList& other, qsizetype j) const { return m_items[i] == other.m_items[j]; }
    bool sharesStorageWith(const RecordList& other) const { return m_items.constData() == other.m_items.constData(); }

    friend bool operator==(const RecordList& a, const RecordList& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.m_items[i] != b.m_items[i] && !(*a.m_items[i] == *b.m_items[i]))
                return false;
        return true;
    }
    friend bool operator==(const RecordList& a, const QList<T>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

private:
    static T& detached(Handle& handle) { return handle.detach(); }

    QList<Handle> m_items;
};
