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
    static SecretKeyring secretService;
    return secretService;
}

void Keyring::setSystem(Keyring* keyring) {
    keyringReplacement = keyring;
}

Keyring::Found Keyring::awaitFind(const QString& service, const QString& account) {
    Found found = OffThread::result(OffThread::Lane::keyring, [&] { return find(service, account); });
    if (found.outcome == Outcome::found)
        SecretMemory::secretRead();
    return found;
}

bool Keyring::awaitStore(const QString& service, const QString& account, const QString& label,
                         const QByteArray& data) {
    return OffThread::result(OffThread::Lane::keyring, [&] { return store(service, account, label, data); });
}

bool Keyring::awaitRemove(const QString& service, const QString& account) {
    return OffThread::result(OffThread::Lane::keyring, [&] { return remove(service, account); });
}

std::optional<QString> Keyring::awaitLabel(const QString& service, const QString& account) {
    return OffThread::result(OffThread::Lane::keyring, [&] { return label(service, account); });
}
