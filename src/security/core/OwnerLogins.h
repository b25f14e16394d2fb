#pragma once

#include "model/core/Credential.h"
#include "security/core/Keyring.h"
#include "security/core/Vault.h"
#include "store/core/LoginVaultAccess.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class LoginVault;
class QObject;
class Store;
struct Client;
struct Database;
struct Project;

// The rules of a client's or a project's Logins tab, over the workspace and the owner's vault.
// Logins records change through the store; passwords only through the vault, after the
// workspace. Nothing here waits for the keyring: what follows its answer runs on the store, and a
// caller's `done` is dropped when its context is gone by then.
namespace OwnerLogins {

QList<Credential> stored(const Database& db, LoginOwner kind, const QUuid& owner);
// The name the owner's item is labelled with: a client's name; a project's number, a space and
// its name (or the name alone).
QString ownerName(const Database& db, LoginOwner kind, const QUuid& owner);
QString ownerName(const Client& client);
QString ownerName(const Project& project);
LoginVault& vaultOf(LoginOwner kind);

// Coming on screen: a client gets the host and service slots it lacks (nothing it has is
// dropped or moved), a project without logins a blank one. No undo step.
void appear(Store& store, LoginOwner kind, const QUuid& owner);
// Leaving: a project's blank logins are dropped (none while its item can't be read, nor one whose
// password is being saved: a blank record may still hold a password there), then the owner's item is
// rewritten when this run read it. No undo step.
void leave(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner);

// "Add another service" or "Add login": one blank login at the end.
void add(Store& store, LoginOwner kind, const QUuid& owner);
// A project's logins all are; a client's service logins after its first four.
bool removable(const Database& db, LoginOwner kind, const QUuid& owner, const QUuid& credential);
// What to ask before removing, or none when the login is blank and has no saved password (as far
// as the vault has read the owner).
std::optional<QString> removalQuestion(const Database& db, LoginVault& vault, LoginOwner kind,
                                       const QUuid& owner, const QUuid& credential);
// Removes the record, then its saved password (a keyring failure keeps the record removed).
void remove(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner, const QUuid& credential);

// Edits one login's record; false when it is gone or nothing changed.
bool edit(Store& store, LoginOwner kind, const QUuid& owner, const QUuid& credential,
          const std::function<void(Credential&)>& change);
// Saves (or, empty, clears) a login's password; once saved, an older encrypted value is dropped.
// `done` hears whether it was saved and says whether its screen showed a refusal; a typed one it
// didn't show (the screen left or gone) goes to the store's error, so the user hears of it
// wherever they are. A clearing refused loses nothing: its row and the quit tell it.
using SaveAnswer = std::function<bool(std::optional<Vault::Failure>)>;
void savePassword(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner,
                  const QUuid& credential, const QString& password, QObject* context, SaveAnswer done);
// Sends again each password of the owner the keyring refused (its text is in the vault), as a
// save of it; a refusal again stays in the vault, where its row and the quit read it. Nothing is
// sent while the keyring still asks about the owner's item (its question left open).
void saveRefusedAgain(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner);
// The same for every owner the workspace holds.
void saveRefusedAgain(Store& store, LoginVault& vault, LoginOwner kind);
// "The password of “Web host – Krystal” for Acme": how a sentence names one saved password.
QString passwordOf(const QString& login, const QString& ownerName);
// The sentence for a typed password the keyring didn't take, said of `password`: "The password"
// on the login's own row, passwordOf() in the window. `cause`: why the keyring refused it, as far
// as it said; none says only that it wasn't available.
QString unsavedMessage(const QString& password, std::optional<Keyring::Found::Refusal> cause = std::nullopt);
// The sentence for a password typed (or, `removal`, cleared) that the keyring hasn't taken yet,
// said of `password` as above.
QString pendingMessage(const QString& password, bool removal);
// The sentence for a password cleared that the keyring kept, said of `password` as above: nothing
// typed is lost, whatever the keyring's cause.
QString unremovedMessage(const QString& password);

} // namespace OwnerLogins
