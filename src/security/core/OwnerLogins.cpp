/*
 * Keeps the login records that a client or project has in the workspace database in step with the
 * passwords its vault holds in the keyring under each login's id. On arrival, appear fills in the
 * slots an owner lacks; on departure, leave drops a project's blank logins and rewrites the
 * owner's keyring item. Removing a login changes the store first and the vault after it, while
 * saving a password goes to the vault first and touches the record once that has succeeded. Lists
 * sent to the vault also cover logins found only in the undo and redo history.
 */
#include "security/core/OwnerLogins.h"

#include "model/core/Fmt.h"
#include "security/core/LoginVault.h"
#include "store/core/Store.h"

#include <QPointer>

#include <algorithm>

namespace {

// Points into `db` itself, so that a caller inside a store change can write through it. Null means
// the owner isn't there; an owner without logins gives a pointer to an empty optional, so callers
// check both levels before reading the list.
std::optional<QList<Credential>>* ownerLoginsField(Database& db, LoginOwner kind, const QUuid& owner) {
    if (kind == LoginOwner::client) {
        Client* client = db.clients.editById(owner);
        return client ? &client->credentials : nullptr;
    }
    Project* project = db.projects.editById(owner);
    return project ? &project->logins : nullptr;
}

bool ownerLoginsExists(const Database& db, LoginOwner kind, const QUuid& owner) {
    return kind == LoginOwner::client ? db.clients.byId(owner) != nullptr
                                      : db.projects.byId(owner) != nullptr;
}

bool ownerLoginsHas(const QList<Credential>& logins, const QUuid& id) {
    return std::any_of(logins.begin(), logins.end(), [&](const Credential& c) { return c.id == id; });
}

// The slots the owner's tab always offers that `logins` lacks: a client's host kinds and four
// services, a project's one login. Taken from `made` where it has one of the kind not there yet.
QList<Credential> ownerLoginsMissing(const QList<Credential>& logins, LoginOwner kind,
                                     const QList<Credential>& made) {
    QList<Credential> added;
    const auto take = [&](CredentialKind slotKind) {
        // Both lists are checked by id: without the look into `added`, four calls for a service
        // would each pick the first service in `made` and the owner would get the same id four
        // times.
        for (const Credential& slot : made)
            if (slot.kind == slotKind && !ownerLoginsHas(logins, slot.id) &&
                !ownerLoginsHas(added, slot.id)) {
                added << slot;
                return;
            }
        // Reached once `made` has no unused slot of the kind. Say the current record had two
        // services, so `made` holds two more: a snapshot with none takes those two, then gets two
        // created here.
        added << Credential::create(slotKind);
    };
    if (kind == LoginOwner::project) {
        // One login of any sort is enough for a project, so a blank is added only to an empty
        // list.
        if (logins.isEmpty())
            take(CredentialKind::login);
        return added;
    }
    for (CredentialKind hostKind : Credential::hostKinds)
        if (std::none_of(logins.begin(), logins.end(),
                         [&](const Credential& c) { return c.kind == hostKind; }))
            take(hostKind);
    // Counted once, before anything is added. A client with one service runs the loop for 1, 2 and
    // 3 and gets three more; with four or more the loop doesn't run, and extra services stay as
    // they are.
    const auto services = std::count_if(
        logins.begin(), logins.end(), [](const Credential& c) { return c.kind == CredentialKind::service; });
    for (auto i = services; i < 4; ++i)
        take(CredentialKind::service);
    return added;
}

// The owner's record with the slots it lacks added (taken from `made` as above), or nothing when
// it lacks none.
template <class Record>
std::optional<Record> ownerLoginsFilled(const Record& owner, std::optional<QList<Credential>> Record::*field,
                                        LoginOwner kind, const QList<Credential>& made) {
    // An unset field counts as an empty list, so an owner that never had logins gets the full set
    // of slots.
    const QList<Credential> logins = (owner.*field).value_or(QList<Credential>());
    const QList<Credential> added = ownerLoginsMissing(logins, kind, made);
    if (added.isEmpty())
        return std::nullopt;
    Record filled = owner;
    // New slots go after the existing ones. The order matters: removable tells the fixed services
    // from the extra ones by their position in this list.
    filled.*field = logins + added;
    return filled;
}

// The owner's logins as stored, then those only undo or redo can bring back: the logins an item
// rewrite keeps, so that no step back or forward returns a login without its password.
QList<Credential> ownerLoginsWritten(const Store& store, LoginOwner kind, const QUuid& owner) {
    // The current records go in first and `add` skips ids already present, so where a snapshot
    // holds an older version of a login, the current one wins.
    QList<Credential> logins = OwnerLogins::stored(store.db(), kind, owner);
    const auto add = [&](const Database& snapshot) {
        for (const Credential& login : OwnerLogins::stored(snapshot, kind, owner))
            if (!ownerLoginsHas(logins, login.id))
                logins << login;
    };
    if (store.undoBase())
        add(*store.undoBase());
    for (const QList<Database>* history : {&store.undoStack(), &store.redoStack()})
        for (const Database& snapshot : *history)
            add(snapshot);
    return logins;
}

} // namespace

// An owner that isn't in `db` and an owner with no logins both give an empty list; callers that
// must tell them apart check that the owner exists first.
QList<Credential> OwnerLogins::stored(const Database& db, LoginOwner kind, const QUuid& owner) {
    if (kind == LoginOwner::client) {
        const Client* client = db.clients.byId(owner);
        return client ? client->credentials.value_or(QList<Credential>()) : QList<Credential>();
    }
    const Project* project = db.projects.byId(owner);
    return project ? project->logins.value_or(QList<Credential>()) : QList<Credential>();
}

QString OwnerLogins::ownerName(const Database& db, LoginOwner kind, const QUuid& owner) {
    if (kind == LoginOwner::client) {
        const Client* client = db.clients.byId(owner);
        return client ? ownerName(*client) : QString();
    }
    const Project* project = db.projects.byId(owner);
    return project ? ownerName(*project) : QString();
}

QString OwnerLogins::ownerName(const Client& client) {
    return client.name;
}

QString OwnerLogins::ownerName(const Project& project) {
    // A project with the number 12 and the name Website gives "12 Website"; without a number the
    // name stands alone.
    return project.number ? *project.number + QLatin1Char(' ') + project.name : project.name;
}

LoginVault& OwnerLogins::vaultOf(LoginOwner kind) {
    return kind == LoginOwner::client ? LoginVault::clients() : LoginVault::projects();
}

void OwnerLogins::appear(Store& store, LoginOwner kind, const QUuid& owner) {
    if (!ownerLoginsExists(store.db(), kind, owner))
        return;
    // With nothing to take from, each missing slot is created here, once. This list is then
    // offered to every snapshot, which is how they come to share ids. A second call finds no slot
    // missing and stops below.
    const QList<Credential> made = ownerLoginsMissing(stored(store.db(), kind, owner), kind, {});
    if (made.isEmpty())
        return;
    // Not the user's change, so no undo step. The same slots go into every snapshot the history
    // keeps: a password saved for one is keyed by its id, and an undo or redo past this moment
    // must not take the slot away or bring it back under another id.
    if (kind == LoginOwner::client)
        store.repairThroughHistory(&Database::clients, owner, [&](const Client& client) {
            return ownerLoginsFilled(client, &Client::credentials, kind, made);
        });
    else
        store.repairThroughHistory(&Database::projects, owner, [&](const Project& project) {
            return ownerLoginsFilled(project, &Project::logins, kind, made);
        });
}

// A client's slots stay even when blank, so its item is rewritten at once. A project's blank
// logins go first, which has to wait for the vault's answer on what the item holds. The answer
// works through plain pointers, so the store and the vault must still exist when it comes.
void OwnerLogins::leave(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner) {
    if (!ownerLoginsExists(store.db(), kind, owner))
        return;
    LoginVault* logins = &vault;
    Store* workspace = &store;
    // Looks up the owner, its name and its logins when it runs, not when it is made: for a project
    // that is after the survey, by which time the owner may be gone or renamed.
    const auto rewrite = [workspace, logins, kind, owner] {
        if (ownerLoginsExists(workspace->db(), kind, owner))
            logins->rewrite(owner, ownerName(workspace->db(), kind, owner),
                            ownerLoginsWritten(*workspace, kind, owner));
    };
    if (kind != LoginOwner::project) {
        rewrite();
        return;
    }
    vault.survey(owner, &store, [workspace, logins, kind, owner, rewrite](bool readable) {
        // Read afresh, since the records may have changed during the survey. If the owner has gone
        // meanwhile, both lists are empty, nothing is repaired and the rewrite does nothing.
        const QList<Credential> logged = stored(workspace->db(), kind, owner);
        QList<Credential> kept;
        // A login whose typed password is still on its way isn't blank, whatever the cache says:
        // its item will hold that password under the login's id.
        for (const Credential& login : logged)
            if (!readable || !login.isEmpty() || logins->hasPassword(owner, login.id) ||
                logins->isSaving(owner, login.id))
                kept << login;
        // `kept` is picked from `logged`, so equal sizes mean nothing was dropped and the
        // workspace can be left alone. When the item wasn't readable every login is kept, because
        // a password might exist that the vault can't report.
        if (kept.size() != logged.size())
            workspace->repair([&](Database& db) {
                if (auto* field = ownerLoginsField(db, kind, owner))
                    *field = kept.isEmpty() ? std::nullopt : std::optional(kept);
            });
        rewrite();
    });
}

void OwnerLogins::add(Store& store, LoginOwner kind, const QUuid& owner) {
    // For a client with four services already, this becomes the fifth, at position 4 counting from
    // 0, which is the first one removable allows to go.
    const Credential blank =
        Credential::create(kind == LoginOwner::client ? CredentialKind::service : CredentialKind::login);
    store.update([&](Database& db) {
        auto* field = ownerLoginsField(db, kind, owner);
        if (!field)
            return false;
        *field = field->value_or(QList<Credential>()) << blank;
        return true;
    });
}

// A project's login can go whenever it is in the list, even the last one, as appear puts a blank
// in its place. For a client only services past the first four can go; the host kinds and an
// unknown id give false.
bool OwnerLogins::removable(const Database& db, LoginOwner kind, const QUuid& owner,
                            const QUuid& credential) {
    const QList<Credential> logins = stored(db, kind, owner);
    if (kind == LoginOwner::project)
        return std::any_of(logins.begin(), logins.end(),
                           [&](const Credential& c) { return c.id == credential; });
    int position = 0;
    for (const Credential& login : logins) {
        if (login.kind != CredentialKind::service)
            continue;
        if (login.id == credential)
            return position >= 4;
        // Only services advance the count, so host logins standing between them don't shift it.
        // With five services, the first four have positions 0 to 3 and stay, and the fifth has
        // position 4.
        ++position;
    }
    return false;
}

// Nothing is returned when there is nothing to lose, which covers a login that isn't there as well
// as a blank one without a saved password. The caller can then go on without asking.
std::optional<QString> OwnerLogins::removalQuestion(const Database& db, LoginVault& vault, LoginOwner kind,
                                                    const QUuid& owner, const QUuid& credential) {
    const QList<Credential> logins = stored(db, kind, owner);
    const auto login =
        std::find_if(logins.begin(), logins.end(), [&](const Credential& c) { return c.id == credential; });
    if (login == logins.end())
        return std::nullopt;
    // The record alone can't show this: a login with every field blank may still have a password
    // in the keyring, and deleting it deserves the question.
    const bool saved = vault.hasPassword(owner, credential);
    if (login->isEmpty() && !saved)
        return std::nullopt;
    const QString name = !login->name.isEmpty()       ? Fmt::named(login->name)
                         : kind == LoginOwner::client ? QStringLiteral("This service")
                                                      : QStringLiteral("This login");
    return name + QStringLiteral(" and its saved password will be deleted.");
}

// Doesn't check removable itself, so callers have to ask that first.
void OwnerLogins::remove(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner,
                         const QUuid& credential) {
    // True only when a login really left the list, so an unknown owner or id never reaches the
    // vault.
    const bool removed = store.update([&](Database& db) {
        auto* field = ownerLoginsField(db, kind, owner);
        if (!field || !*field)
            return false;
        const auto before = (*field)->size();
        (*field)->removeIf([&](const Credential& c) { return c.id == credential; });
        return (*field)->size() != before;
    });
    // Runs after the store's change, so the list passed on holds the removed login only if an undo
    // or redo snapshot still has it.
    if (removed)
        vault.removeLogin(owner, credential, ownerName(store.db(), kind, owner),
                          ownerLoginsWritten(store, kind, owner));
}

// Returns whether the record ended up different: an unknown owner or login gives false, and so
// does a `change` that sets the values already there.
bool OwnerLogins::edit(Store& store, LoginOwner kind, const QUuid& owner, const QUuid& credential,
                       const std::function<void(Credential&)>& change) {
    return store.update([&](Database& db) {
        auto* field = ownerLoginsField(db, kind, owner);
        if (!field || !*field)
            return false;
        for (Credential& login : **field) {
            if (login.id != credential)
                continue;
            // `change` works on the record in place, so this copy is needed to tell afterwards
            // whether anything differs.
            const Credential before = login;
            change(login);
            return !(login == before);
        }
        return false;
    });
}

// An empty password means clearing the saved one. `done` gets the outcome, success included, and
// returns whether it showed a failure to the user. The store and the vault must outlive the
// answer; `context` may go earlier, and `done` is then skipped.
void OwnerLogins::savePassword(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner,
                               const QUuid& credential, const QString& password, QObject* context,
                               SaveAnswer done) {
    Store* workspace = &store;
    // The name, and the login's text below, are taken now because the answer can come after the
    // login or its owner has been removed, and its message still has to name them.
    const QString name = ownerName(store.db(), kind, owner);
    const QList<Credential> logins = ownerLoginsWritten(store, kind, owner);
    const QString login = LoginVault::loginText(logins, credential);
    vault.setPassword(password, credential, owner, name, logins, &store,
                      [workspace, &vault, kind, owner, credential, login, name, clearing = password.isEmpty(),
                       target = QPointer<QObject>(context),
                       done = std::move(done)](std::optional<Vault::Failure> failure) {
                          // The password kept in the record is dropped only once the vault reports
                          // success; after a failure it stays, so the record doesn't lose its copy
                          // before the keyring has one.
                          if (!failure)
                              edit(*workspace, kind, owner, credential,
                                   [](Credential& record) { record.encryptedPassword.reset(); });
                          const bool shown = target && done(failure);
                          // The store's error is the fallback for a failure nobody showed, such as
                          // when the page was closed before the answer. A failed clearing isn't
                          // reported here, since the wording speaks of a password that wasn't
                          // stored.
                          if (failure && !shown && !clearing)
                              workspace->setLastError(unsavedMessage(passwordOf(login, name),
                                                                     vault.refusedCause(owner, credential)));
                      });
}

void OwnerLogins::saveRefusedAgain(Store& store, LoginVault& vault, LoginOwner kind, const QUuid& owner) {
    if (!ownerLoginsExists(store.db(), kind, owner))
        return;
    // Sent again is tried again: an item that couldn't be read is asked for anew, but an unlock
    // the user turned down stays so (only the user asks again).
    if (vault.isDenied(owner))
        vault.readAgain(owner);
    // The keyring still asking about the owner's item: sent again, it would ask the same twice.
    if (vault.isAsking(owner))
        return;
    // The text is optional, and an empty one is still a value: it goes through savePassword as a
    // clearing, while a login with no text at all is passed over.
    for (const QUuid& credential : vault.refusedLogins(owner))
        if (const std::optional<QString> text = vault.refusedText(owner, credential))
            // Its row and the quit tell of a refusal again: the window doesn't.
            savePassword(store, vault, kind, owner, credential, *text, &store,
                         [](std::optional<Vault::Failure>) { return true; });
}

// Goes through the owners with refusals of this vault; one that is no longer in the workspace is
// skipped by the check in the call for a single owner.
void OwnerLogins::saveRefusedAgain(Store& store, LoginVault& vault, LoginOwner kind) {
    for (const QUuid& owner : vault.ownersWithRefusals())
        saveRefusedAgain(store, vault, kind, owner);
}

QString OwnerLogins::passwordOf(const QString& login, const QString& ownerName) {
    return QStringLiteral("The password of “") + Fmt::named(login) + QStringLiteral("”") +
           (ownerName.isEmpty() ? QString() : QStringLiteral(" for ") + Fmt::named(ownerName));
}

// `password` is the start of the sentence, as passwordOf builds it, so each ending begins with a
// space and a verb.
QString OwnerLogins::unsavedMessage(const QString& password, std::optional<Keyring::Found::Refusal> cause) {
    using Refusal = Keyring::Found::Refusal;
    // With no cause given, the wording for a failed call is used; the causes that say nothing more
    // definite share it, below the switch.
    switch (cause.value_or(Refusal::failed)) {
    case Refusal::locked:
        return password + QStringLiteral(" couldn't be saved because your keyring is locked and wasn't "
                                         "unlocked. It hasn't been stored.");
    case Refusal::denied:
        return password + QStringLiteral(" couldn't be saved because your keyring didn't allow it. It hasn't "
                                         "been stored.");
    case Refusal::nothingOpen:
        return password + QStringLiteral(" couldn't be saved because your keyring has nothing open to keep "
                                         "passwords in. It hasn't been stored.");
    case Refusal::failed:
    case Refusal::unasked:
    case Refusal::unsaid:
        break;
    }
    return password +
           QStringLiteral(" couldn't be saved because the keyring wasn't available. It hasn't been stored.");
}

// Completes the same sentence start while an answer is still out; `removal` chooses the wording
// for a clearing over the one for a save.
QString OwnerLogins::pendingMessage(const QString& password, bool removal) {
    return password + (removal ? QStringLiteral(" isn't removed from the keyring yet.")
                               : QStringLiteral(" isn't saved yet."));
}

QString OwnerLogins::unremovedMessage(const QString& password) {
    return password + QStringLiteral(" couldn't be removed from the keyring. It is still stored there.");
}
