/*
 * Answers keyring calls from a map, under one mutex. Each lookup or write first goes through a
 * gate that a test can close to keep calls waiting, then is counted, and only then looks at the
 * switches and the items. A held call is therefore not counted until it is let go, and it answers
 * by the state at that moment.
 */
#include "security/core/FakeKeyring.h"

// Held calls are let go and then answer from the copied state. m_waiting stays, as it counts
// threads inside this object. Only this object's mutex is taken, so `other` must not change
// meanwhile.
FakeKeyring& FakeKeyring::operator=(const FakeKeyring& other) {
    if (this == &other)
        return *this;
    QMutexLocker locker(&m_mutex);
    refuseReads = other.refuseReads;
    refuseWrites = other.refuseWrites;
    locked = other.locked;
    missing = other.missing;
    finds = other.finds;
    stores = other.stores;
    removes = other.removes;
    relabels = other.relabels;
    items = other.items;
    m_held = false;
    m_released.wakeAll();
    return *this;
}

void FakeKeyring::hold() {
    QMutexLocker locker(&m_mutex);
    m_held = true;
}

void FakeKeyring::release() {
    QMutexLocker locker(&m_mutex);
    m_held = false;
    m_released.wakeAll();
}

// May stay above 0 briefly after release(), until each woken call has the mutex back.
int FakeKeyring::heldCalls() {
    QMutexLocker locker(&m_mutex);
    return m_waiting;
}

void FakeKeyring::pass(QMutexLocker<QMutex>& locker) {
    ++m_waiting;
    // The wait gives up the mutex, so release() and heldCalls() can run; the loop checks again in
    // case of a stray wake or a new hold().
    while (m_held)
        m_released.wait(locker.mutex());
    --m_waiting;
}

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    pass(locker);
    ++finds;
    // Comes before the lookup, so even an absent item reads as refused.
    if (refuseReads || missing)
        return {Outcome::refused, {}};
    const auto item = items.constFind({service, account});
    if (item == items.constEnd())
        return {Outcome::notFound, {}};
    if (locked)
        return {Outcome::refused, {}};
    return {Outcome::found, item->data};
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    QMutexLocker locker(&m_mutex);
    pass(locker);
    // Refused calls count too.
    ++stores;
    if (refuseWrites || locked || missing)
        return false;
    items.insert({service, account}, {label, data});
    return true;
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    pass(locker);
    ++removes;
    if (refuseWrites || missing)
        return false;
    // Removing what isn't there succeeds, even when locked; a locked item that exists makes it
    // fail.
    if (locked)
        return !items.contains({service, account});
    items.remove({service, account});
    return true;
}

// Counts as a find, and `locked` doesn't hide the label as it hides the data.
std::optional<QString> FakeKeyring::label(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    pass(locker);
    ++finds;
    const auto item = items.constFind({service, account});
    if (refuseReads || missing || item == items.constEnd())
        return std::nullopt;
    return item->label;
}

bool FakeKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    QMutexLocker locker(&m_mutex);
    pass(locker);
    ++relabels;
    const auto item = items.find({service, account});
    if (refuseWrites || locked || missing || item == items.end())
        return false;
    item->label = label;
    return true;
}
