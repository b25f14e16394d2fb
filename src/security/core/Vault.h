#pragma once

#include <QString>

// What every keyring item of the program is built on.
namespace Vault {

// The keyring service of the program's items: BRINDLEPAD_KEYCHAIN_SERVICE whenever it is in the
// environment (an empty value included), else the built-in name. Read anew on every call.
QString service();

// Why a vault operation failed: the keyring refused or failed it (or, for the older encrypted
// form, no key is there), or a value in the older encrypted form can't be read.
enum class Failure { noKey, badData };

inline constexpr const char* defaultService = "studio.tamrel.vault";
inline constexpr const char* serviceVariable = "BRINDLEPAD_KEYCHAIN_SERVICE";

} // namespace Vault
