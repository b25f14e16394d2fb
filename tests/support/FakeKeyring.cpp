#include "FakeKeyring.h"

FakeKeyring& FakeKeyring::operator=(const FakeKeyring& other) {
    if (this == &other)
        return *this;
    // One lock at a time, so two copies the other way round can't wait on each other.
    Contents contents;
    bool stopped = false;
    {
        std::lock_guard locker(other.m_mutex);
        contents = other.m_contents;
        stopped = other.m_stopped;
    }
    Locker locker(m_mutex);
    m_contents = std::move(contents);
    m_held = false;
    m_stopped = stopped;
    m_released.notify_all();
    return *this;
}

const QMap<FakeKeyring::Key, FakeKeyring::Item> FakeKeyring::items() const {
    Locker locker(m_mutex);
    return m_contents.items;
}

void FakeKeyring::put(const Key& key, const Item& item) {
    Locker locker(m_mutex);
    m_contents.items.insert(key, item);
}

void FakeKeyring::setSwitch(bool Contents::*field, bool on) {
    Locker locker(m_mutex);
    m_contents.*field = on;
}

bool FakeKeyring::switchOn(bool Contents::*field) const {
    Locker locker(m_mutex);
    return m_contents.*field;
}

int FakeKeyring::count(int Contents::*field) const {
    Locker locker(m_mutex);
    return m_contents.*field;
}

void FakeKeyring::hold() {
    Locker locker(m_mutex);
    m_held = true;
}

void FakeKeyring::release() {
    Locker locker(m_mutex);
    m_held = false;
    m_released.notify_all();
}

int FakeKeyring::heldCalls() {
    Locker locker(m_mutex);
    return m_waiting;
}

void FakeKeyring::stopPrompting() {
    Locker locker(m_mutex);
    m_stopped = true;
}

void FakeKeyring::endWait() {
    Locker locker(m_mutex);
    if (m_waiting == 0)
        return;
    ++m_ended;
    m_contents.locked = true;
    m_released.notify_all();
}

bool FakeKeyring::promptingStopped() {
    Locker locker(m_mutex);
    return m_stopped;
}

bool FakeKeyring::pass(Locker& locker) {
    // As the system's keyring: once prompting stopped no call is made, and one already waiting
    // stays with its prompt.
    if (m_stopped)
        return false;
    ++m_waiting;
    const int ended = m_ended;
    while (m_held && ended == m_ended)
        m_released.wait(locker);
    --m_waiting;
    return ended == m_ended;
}

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    ++m_contents.finds;
    return look(locker, service, account);
}

Keyring::Found FakeKeyring::findUnprompted(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    ++m_contents.unpromptedFinds;
    return look(locker, service, account);
}

void FakeKeyring::unlockElsewhere() {
    {
        Locker locker(m_mutex);
        m_contents.locked = false;
    }
    announceUnlocked();
}

Keyring::Found FakeKeyring::foundItem(const Item& item) {
    if (item.olderCopies.isEmpty())
        return {Outcome::found, item.data};
    Found found{Outcome::found, item.data};
    found.copies = item.olderCopies + QList<QByteArray>{item.data};
    return found;
}

Keyring::Found FakeKeyring::look(Locker& locker, const QString& service,
                                 const QString& account) {
    const bool answered = pass(locker);
    if (m_contents.refuseReads || m_contents.missing || !answered)
        return {Outcome::refused, {}, m_contents.missing};
    const auto item = m_contents.items.constFind({service, account});
    if (item == m_contents.items.constEnd())
        return {Outcome::notFound, {}};
    if (m_contents.locked)
        return {Outcome::refused, {}};
    return foundItem(*item);
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.stores;
    if (m_contents.refuseWrites || m_contents.locked || m_contents.missing || !answered)
        return false;
    if (!m_contents.dropsWrites)
        m_contents.items.insert({service, account},
                                {label, m_contents.altersWrites ? QByteArray("[]") : data});
    return true;
}

Keyring::Found FakeKeyring::readBack(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const auto item = m_contents.items.constFind({service, account});
    if (item == m_contents.items.constEnd())
        return {Outcome::notFound, {}};
    return foundItem(*item);
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.removes;
    if (m_contents.refuseWrites || m_contents.missing || !answered)
        return false;
    if (m_contents.locked)
        return !m_contents.items.contains({service, account});
    m_contents.items.remove({service, account});
    return true;
}

std::optional<QString> FakeKeyring::label(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.finds;
    const auto item = m_contents.items.constFind({service, account});
    if (m_contents.refuseReads || m_contents.missing || !answered || item == m_contents.items.constEnd())
        return std::nullopt;
    return item->label;
}

bool FakeKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.relabels;
    const auto item = m_contents.items.find({service, account});
    if (m_contents.refuseWrites || m_contents.locked || m_contents.missing || !answered ||
        item == m_contents.items.end())
        return false;
    item->label = label;
    return true;
}
