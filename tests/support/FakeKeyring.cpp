#include "FakeKeyring.h"

FakeKeyring& FakeKeyring::operator=(const FakeKeyring& other) {
    if (this == &other)
        return *this;
    QMutexLocker locker(&m_mutex);
    refuseReads = other.refuseReads;
    refuseWrites = other.refuseWrites;
    locked = other.locked;
    missing = other.missing;
    dropsWrites = other.dropsWrites;
    altersWrites = other.altersWrites;
    finds = other.finds;
    unpromptedFinds = other.unpromptedFinds;
    stores = other.stores;
    removes = other.removes;
    relabels = other.relabels;
    items = other.items;
    m_held = false;
    m_stopped = other.m_stopped;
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

int FakeKeyring::heldCalls() {
    QMutexLocker locker(&m_mutex);
    return m_waiting;
}

void FakeKeyring::stopPrompting() {
    QMutexLocker locker(&m_mutex);
    m_stopped = true;
}

void FakeKeyring::endWait() {
    QMutexLocker locker(&m_mutex);
    if (m_waiting == 0)
        return;
    ++m_ended;
    locked = true;
    m_released.wakeAll();
}

bool FakeKeyring::promptingStopped() {
    QMutexLocker locker(&m_mutex);
    return m_stopped;
}

bool FakeKeyring::pass(QMutexLocker<QMutex>& locker) {
    // As the system's keyring: once prompting stopped no call is made, and one already waiting
    // stays with its prompt.
    if (m_stopped)
        return false;
    ++m_waiting;
    const int ended = m_ended;
    while (m_held && ended == m_ended)
        m_released.wait(locker.mutex());
    --m_waiting;
    return ended == m_ended;
}

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    ++finds;
    return look(locker, service, account);
}

Keyring::Found FakeKeyring::findUnprompted(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    ++unpromptedFinds;
    return look(locker, service, account);
}

void FakeKeyring::unlockElsewhere() {
    {
        QMutexLocker locker(&m_mutex);
        locked = false;
    }
    announceUnlocked();
}

Keyring::Found FakeKeyring::look(QMutexLocker<QMutex>& locker, const QString& service,
                                 const QString& account) {
    const bool answered = pass(locker);
    if (refuseReads || missing || !answered)
        return {Outcome::refused, {}, missing};
    const auto item = items.constFind({service, account});
    if (item == items.constEnd())
        return {Outcome::notFound, {}};
    if (locked)
        return {Outcome::refused, {}};
    if (item->olderCopies.isEmpty())
        return {Outcome::found, item->data};
    return {Outcome::found, item->data, false, item->olderCopies + QList<QByteArray>{item->data}};
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    QMutexLocker locker(&m_mutex);
    const bool answered = pass(locker);
    ++stores;
    if (refuseWrites || locked || missing || !answered)
        return false;
    if (!dropsWrites)
        items.insert({service, account}, {label, altersWrites ? QByteArray("[]") : data});
    return true;
}

Keyring::Found FakeKeyring::readBack(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    const auto item = items.constFind({service, account});
    if (item == items.constEnd())
        return {Outcome::notFound, {}};
    if (item->olderCopies.isEmpty())
        return {Outcome::found, item->data};
    return {Outcome::found, item->data, false, item->olderCopies + QList<QByteArray>{item->data}};
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    const bool answered = pass(locker);
    ++removes;
    if (refuseWrites || missing || !answered)
        return false;
    if (locked)
        return !items.contains({service, account});
    items.remove({service, account});
    return true;
}

std::optional<QString> FakeKeyring::label(const QString& service, const QString& account) {
    QMutexLocker locker(&m_mutex);
    const bool answered = pass(locker);
    ++finds;
    const auto item = items.constFind({service, account});
    if (refuseReads || missing || !answered || item == items.constEnd())
        return std::nullopt;
    return item->label;
}

bool FakeKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    QMutexLocker locker(&m_mutex);
    const bool answered = pass(locker);
    ++relabels;
    const auto item = items.find({service, account});
    if (refuseWrites || locked || missing || !answered || item == items.end())
        return false;
    item->label = label;
    return true;
}
