#include "security/core/Keyring.h"

#include "security/core/SecretKeyring.h"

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
