#include "security/core/Keyring.h"

#include "security/core/OffThread.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SecretMemory.h"

namespace {
Keyring* keyringReplacement = nullptr;

// The stops there were when the call running on this thread was asked, while a call asked through
// the ...Later ones runs here.
thread_local std::optional<quint64> keyringStopsWhenAsked;

// What a call asked before the user stopped waiting answers: refused, as its prompt turned down.
Keyring::Found keyringEnded() {
    Keyring::Found ended{Keyring::Outcome::refused, {}};
    ended.refusal = Keyring::Found::Refusal::locked;
    return ended;
}
} // namespace

Keyring& Keyring::system() {
    if (keyringReplacement)
        return *keyringReplacement;
    // Never destroyed: a call still waiting on an unlock prompt when the process ends uses it.
    static auto* secretService = new SecretKeyring;
    return *secretService;
}

void Keyring::setSystem(Keyring* keyring) {
    keyringReplacement = keyring;
}

void Keyring::findLater(QObject* context, const QString& service, const QString& account,
                        std::function<void(Found)> done) {
    findOn(context, service, account, Looking::prompted, std::move(done));
}

void Keyring::findUnpromptedLater(QObject* context, const QString& service, const QString& account,
                                  std::function<void(Found)> done) {
    findOn(context, service, account, Looking::unprompted, std::move(done));
}

void Keyring::findHiddenLater(QObject* context, const QString& service, const QString& account,
                              std::function<void(Found)> done) {
    findOn(context, service, account, Looking::hiddenToo, std::move(done));
}

template <class Result>
void Keyring::runOnLane(QObject* context, std::function<Result()> call, Result ended,
                        std::function<void(Result)> done) {
    const quint64 asked = m_stops;
    OffThread::run<Result>(
        OffThread::Lane::keyring, context,
        [this, asked, call = std::move(call), ended = std::move(ended)] {
            // Queued behind another call when the user stopped waiting: over before it begins.
            if (m_stops != asked)
                return ended;
            keyringStopsWhenAsked = asked;
            Result result = call();
            keyringStopsWhenAsked.reset();
            return result;
        },
        std::move(done));
}

quint64 Keyring::stopsWhenAsked() const {
    return keyringStopsWhenAsked.value_or(m_stops);
}

void Keyring::endWait() {
    ++m_stops;
    endCallsWaiting();
}

void Keyring::findOn(QObject* context, const QString& service, const QString& account, Looking looking,
                     std::function<void(Found)> done) {
    runOnLane<Found>(
        context,
        [this, service, account, looking] {
            Found found = looking == Looking::unprompted  ? findUnprompted(service, account)
                          : looking == Looking::hiddenToo ? findHidden(service, account)
                                                          : find(service, account);
            // There, at once: the answer may never reach the window's thread.
            if (found.outcome == Outcome::found)
                SecretMemory::secretRead();
            return found;
        },
        keyringEnded(), std::move(done));
}

void Keyring::storeLater(QObject* context, const QString& service, const QString& account,
                         const QString& label, const QByteArray& data, std::function<void(bool)> done) {
    runOnLane<bool>(
        context,
        [this, service, account, label, data] { return storeChecked(service, account, label, data); }, false,
        std::move(done));
}

bool Keyring::storeChecked(const QString& service, const QString& account, const QString& label,
                           const QByteArray& data) {
    if (!store(service, account, label, data))
        return false;
    // The bytes themselves: an item that is there but holds something else isn't the write.
    const Found back = readBack(service, account);
    if (back.outcome != Outcome::found || back.data != data)
        return false;
    dropOtherCopies(service, account);
    return true;
}

Keyring::Found Keyring::readBack(const QString& service, const QString& account) {
    return find(service, account);
}

void Keyring::watchUnlocks(QObject* context, std::function<void()> unlocked) {
    watch(m_watchers, context, std::move(unlocked));
}

void Keyring::watchChanges(QObject* context, std::function<void()> changed) {
    watch(m_changeWatchers, context, std::move(changed));
}

void Keyring::watch(Watchers& watchers, QObject* context, std::function<void()> heard) {
    watchers.removeIf([context](const auto& watcher) { return !watcher.first || watcher.first == context; });
    watchers.append({QPointer<QObject>(context), std::move(heard)});
    if (!std::exchange(m_watching, true))
        startWatching();
}

void Keyring::announceUnlocked() {
    announce(m_watchers);
}

void Keyring::announceChanged() {
    announce(m_changeWatchers);
}

void Keyring::announce(const Watchers& watchers) {
    // A watcher may watch again or go while it hears it.
    const Watchers heard = watchers;
    for (const auto& [context, told] : heard)
        if (context)
            told();
}

void Keyring::removeLater(QObject* context, const QString& service, const QString& account,
                          std::function<void(bool)> done) {
    runOnLane<bool>(
        context, [this, service, account] { return remove(service, account); }, false, std::move(done));
}

void Keyring::relabelLater(QObject* context, const QString& service, const QString& account,
                           const QString& label, std::function<void(bool)> done) {
    runOnLane<bool>(
        context, [this, service, account, label] { return relabel(service, account, label); }, false,
        std::move(done));
}
