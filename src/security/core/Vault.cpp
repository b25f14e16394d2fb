/*
 * Picks the keyring service name from the environment before the built-in constant.
 */
#include "security/core/Vault.h"

#include <QtGlobal>

QString Vault::service() {
    if (qEnvironmentVariableIsSet(serviceVariable))
        return qEnvironmentVariable(serviceVariable);
    return QString::fromLatin1(defaultService);
}
