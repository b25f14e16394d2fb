#pragma once

#include "diagnostics/core/DiagnosticLines.h"

#include <QProcessEnvironment>

class Keyring;
class LegacyPasswords;
class LoginVault;
class Store;

// "--vault-test": the client login vault checked end to end on the running program, a "VAULT: "
// line per finding: the move of an older encrypted password into the keyring, passwords read back
// after the cache is dropped, one client's item never giving out another's, the items' labels, and
// clearing the last password removing the item. It replaces the login lists of the first two
// clients, so it runs only with a test keyring service and a test data folder; every item it made
// is removed at the end.
namespace VaultTest {

// True when it ran to its end (the run then ends); false when it refused.
bool run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment,
         Keyring& keyring, LoginVault& vault, LegacyPasswords& legacy);

} // namespace VaultTest
