#include "security/core/Keyring.h"

#include "security/core/OffThread.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SecretMemory.h"

namespace {
Keyring* keyringReplacement = nullptr;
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

void Keyring::findOn(QObject* context, const QString& service, const QString& account, Looking looking,
                     std::function<void(Found)> done) {
    OffThread::run<Found>(
        OffThread::Lane::keyring, context,
        [this, service, account, looking] {
            Found found = looking == Looking::unprompted  ? findUnprompted(service, account)
                          : looking == Looking::hiddenToo ? findHidden(service, account)
                                                          : find(service, account);
            // There, at once: the answer may never reach the window's thread.
            if (found.outcome == Outcome::found)
                SecretMemory::secretRead();
            return found;
        },
        std::move(done));
}

void Keyring::storeLater(QObject* context, const QString& service, const QString& account,
                         const QString& label, const QByteArray& data, std::function<void(bool)> done) {
    OffThread::run<bool>(
        OffThread::Lane::keyring, context,
        [this, service, account, label, data] { return storeChecked(service, account, label, data); },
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
    OffThread::run<bool>(
        OffThread::Lane::keyring, context, [this, service, account] { return remove(service, account); },
        std::move(done));
}

void Keyring::relabelLater(QObject* context, const QString& service, const QString& account,
                           const QString& label, std::function<void(bool)> done) {
    OffThread::run<bool>(
        OffThread::Lane::keyring, context,
        [this, service, account, label] { return relabel(service, account, label); }, std::move(done));
}
