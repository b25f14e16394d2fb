#pragma once

#include "Answered.h"
#include "ScriptedLockDialogs.h"
#include "TestSupport.h"

#include "security/core/AdminLock.h"
#include "security/core/LoginVault.h"
#include "security/core/SecretKeyring.h"
#include "security/core/SensitiveClipboard.h"
#include "store/core/Store.h"

// A workspace, the clients' vault and an admin lock on the session's Secret Service, as a
// client's Logins tab uses them.
struct LoginsOnKeyring {
    FreshDataDir dir;
    Store store{dir.options()};
    SecretKeyring keyring;
    // Gone after every one below it, and the tab: what they left queued for the keyring runs first.
    Answered::SettledBefore settled;
    ScriptedLockDialogs dialogs;
    AdminLock lock{keyring, dialogs};
    SensitiveClipboard clipboard;
    LoginVault clients{QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                       QStringLiteral("Unnamed client"), &keyring};
};
