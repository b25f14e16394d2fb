#pragma once

#include "model/core/Credential.h"
#include "security/core/Keyring.h"
#include "security/core/Vault.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QObject;

// The saved passwords of one kind of owner (clients or projects): one keyring item per owner,
// labelled with the owner's name, holding the owner's logins with their passwords as a JSON array.
// Read passwords are cached per owner; an owner whose item was refused is not read again with a
// prompt until forgotten ("Try again"), and is read again without one whenever the keyring is
// heard to be unlocked or to change, so what it is told follows the keyring. An item that isn't a
// list of entries reads as holding no password, and a save of one replaces it.
//
// Each call comes in two forms: one that blocks while the keyring answers (the self-test's and
// tests'), and one that answers `done` on `context` and never waits (the screens'). An answer
// already known from the cache comes at once, before the call returns; one from the keyring comes
// later and is dropped when `context` is gone by then, while the vault itself still takes it (a
// typed password is saved even when its screen went meanwhile).
class LoginVault {
public:
    LoginVault(QString serviceSuffix, QString labelPrefix, QString unnamed, Keyring* keyring = nullptr);
    ~LoginVault();

    // Passwords by credential id (upper-case UUID text); only non-empty ones.
    using Passwords = QHash<QString, QString>;
    using PasswordsAnswer = std::function<void(std::optional<Passwords>)>;
    using FailureAnswer = std::function<void(std::optional<Vault::Failure>)>;
    using Answer = std::function<void(bool)>;
    using Refusal = Keyring::Found::Refusal;

    static LoginVault& clients();
    static LoginVault& projects();

    QString service() const;
    // The label prefix and `ownerName`, or the unnamed text when the name is empty.
    QString label(const QString& ownerName) const;

    // The owner's passwords, from the cache or the keyring; none when the item was refused (the
    // owner is then denied).
    std::optional<Passwords> passwords(const QUuid& owner);
    void passwords(const QUuid& owner, QObject* context, PasswordsAnswer done);
    // Reads the owner's item when this run hasn't yet, for which logins have a saved password;
    // false when it can't be read (the owner is then denied). While texts aren't kept, nothing
    // but which logins have one stays in memory.
    bool survey(const QUuid& owner);
    void survey(const QUuid& owner, QObject* context, Answer done);
    // None when the owner's item can't be read; empty text when the login has no password.
    std::optional<QString> password(const QUuid& owner, const QUuid& credential);
    // Whether the login has a saved password, as far as this run has seen, without the keyring.
    bool hasPassword(const QUuid& owner, const QUuid& credential) const;

    // Sets (or, with empty text, clears) one login's password and rewrites the owner's item from
    // `credentials`; the cache takes the change only once the keyring took it.
    std::optional<Vault::Failure> setPassword(const QString& password, const QUuid& credential,
                                              const QUuid& owner, const QString& ownerName,
                                              const QList<Credential>& credentials);
    void setPassword(const QString& password, const QUuid& credential, const QUuid& owner,
                     const QString& ownerName, const QList<Credential>& credentials, QObject* context,
                     FailureAnswer done);
    // The typed passwords whose save hasn't been answered yet: the login's text and its owner's
    // name, in the order typed.
    struct Unsaved {
        QUuid owner;
        QUuid credential;
        QString login;
        QString ownerName;
        // The login's password is being cleared: the keyring holds it until the save lands.
        bool removal = false;
        // Why the keyring refused it, as far as it said (refused() only).
        std::optional<Refusal> cause = std::nullopt;
    };
    // A refused one the keyring still asks about (isAsking()) is among them: it may yet land.
    QList<Unsaved> unsaved() const;
    // Whether a typed password of this login is on its way to the keyring.
    bool isSaving(const QUuid& owner, const QUuid& credential) const;
    // The typed passwords the keyring refused and doesn't hold: one per login, the latest, in the
    // order refused. Each stays, its text with it, until the keyring holds it (a later write of the
    // owner's item carrying it, a save sent again), the login gets another text or goes, or the
    // user lets it go; a save of the same text sent again leaves it standing while out. Those
    // whose item the keyring still asks about are out, not refused.
    QList<Unsaved> refused() const;
    // The refused text of the login, while its refusal stands: what its row shows and sends again
    // (empty for a clearing, whose row shows what the keyring still holds).
    std::optional<QString> refusedText(const QUuid& owner, const QUuid& credential) const;
    // Why the login's standing refusal came, as far as the keyring said.
    std::optional<Refusal> refusedCause(const QUuid& owner, const QUuid& credential) const;
    // The keyring's own question about the owner's item, one the program stopped waiting for, is
    // still open: what it refused of the owner may yet land, so nothing of it is sent again unasked
    // (an unlock, an access allowed, the quit), and it is told as still out, not as refused.
    bool isAsking(const QUuid& owner) const;
    // The logins of the owner with a refusal standing.
    QList<QUuid> refusedLogins(const QUuid& owner) const;
    // The owners with a refusal standing.
    QList<QUuid> ownersWithRefusals() const;
    // Items of owners no record keeps any more that the keyring still holds (it was locked or
    // refused their removal, or it held passwords from before this run, which no removal
    // takes), or whose removal (or the look through the kept copies before it) is still out: the
    // owner and its name, credential empty, by name and then id. The quit names them.
    QList<Unsaved> leftBehind() const;
    // An item an earlier removal of this vault couldn't take (the keyring locked, or its answer
    // or the look through the kept copies still out), with the mark of what this run left in it:
    // what a later run removes while the item still holds just that.
    struct LeftToRemove {
        QUuid owner;
        QByteArray mark;
    };
    QList<LeftToRemove> leftToRemove() const;
    // An item an earlier run left behind, with its mark: removed as one this run stored (once no
    // copy names its owner) while it still holds what the mark says, named if the keyring keeps
    // it again. One holding anything else is another's (a data folder of its own shares the
    // keyring's service) and stays.
    void adoptLeftBehind(const QUuid& owner, const QByteArray& mark);
    // A text that says which logins `data` holds, in hex: a random salt and the SHA-256 of the salt
    // and the entries with their passwords left out, so the note it goes in gives no password to
    // test guesses against. `holds` tells whether `data` holds the logins a mark was made of.
    static QByteArray mark(const QByteArray& data);
    static bool holds(const QByteArray& mark, const QByteArray& data);
    // Lets every refusal go (the user gave them up).
    void clearRefused();
    // Sends again the names the keyring refused as labels (its collection was locked).
    void relabelRefused();
    // Calls `done` on `context` once no save or clean-up of this vault is out (at once when none
    // is); dropped when the context is gone by then.
    void whenSaved(QObject* context, std::function<void()> done);
    // Labels the owner's item with `ownerName` without reading it (an owner renamed). Nothing is
    // asked of the keyring for an owner this run knows has no item; a relabel asked while one is
    // out follows it with the newest name.
    void relabel(const QUuid& owner, const QString& ownerName);
    // Rewrites the owner's item from `credentials` (the logins' details beside each password) and
    // its label from `ownerName`, when this run has read the owner or is reading it. Without the texts in
    // memory (the admin lock closed) the item is read again first, the keyring's own read, and no text stays
    // after: rewriting what the item holds needs no admin password.
    void rewrite(const QUuid& owner, const QString& ownerName, const QList<Credential>& credentials);
    // Whether the user can still get back to an owner (the workspace, the bin, the undo history).
    using Reachable = std::function<bool(const QUuid&)>;
    // Removes the items this run stored for owners `reachable` no longer finds and no copy
    // `kept` looks through names (run off the window's thread: it reads files), and from then on
    // any such item once its save is answered. Only an item that held no password before this
    // run goes; one that did stays as it is and is left behind. A launch removes nothing: only
    // items this run wrote are looked at, so no unlock prompt comes of it.
    void removeUnreachable(Reachable reachable, Reachable kept = {});
    // A login removed: its password leaves the owner's item, also one typed whose save is still
    // out (that save is then no longer the user's question). Nothing is asked of the keyring for
    // a login this run knows has no password.
    void removeLogin(const QUuid& owner, const QUuid& credential, const QString& ownerName,
                     const QList<Credential>& credentials);

    // Rewrites (or, with no password among `credentials`, deletes) the owner's item from the
    // cached passwords. Nothing is written for an owner without a cache entry; an owner whose
    // texts were dropped at a lock can't be written (noKey).
    std::optional<Vault::Failure> write(const QUuid& owner, const QString& ownerName,
                                        const QList<Credential>& credentials);
    void write(const QUuid& owner, const QString& ownerName, const QList<Credential>& credentials,
               QObject* context, FailureAnswer done);
    // Deletes the owner's item (a purged owner) and forgets it; false when the keyring kept it
    // (locked, or refused). Kept, the item is left behind under `ownerName`: named at the quit,
    // noted for the next run, and its removal tried again at the next chance whatever it holds.
    bool remove(const QUuid& owner);
    void remove(const QUuid& owner, const QString& ownerName, QObject* context, Answer done);

    bool isDenied(const QUuid& owner) const;
    // Why the read that denied the owner was refused, while it is denied.
    std::optional<Refusal> whyDenied(const QUuid& owner) const;
    // Why the keyring kept the owner's item from the last write or removal it refused, as far as
    // it said: the refusal of the read before it, or locked when its unlock was turned down by it.
    std::optional<Refusal> whyKept(const QUuid& owner) const;
    // The owner's read found no keyring at all (its denial asked nobody).
    bool isKeyringMissing(const QUuid& owner) const;
    bool isCached(const QUuid& owner) const;
    // "Try again": the next read asks the keyring again, which may ask to unlock again. Whoever
    // waits on a read out for the owner (a save among them) is answered by a fresh one.
    void forget(const QUuid& owner);
    // The same without the user asking: an unlock the user turned down stays turned down.
    void readAgain(const QUuid& owner);
    // Calls `done` on `context` with the owner each time an owner refused reads after the keyring
    // was unlocked or changed outside the program (its own app, another program's prompt, a
    // keyring started), with no prompt of the program's, until the context goes.
    void whenReadAgain(QObject* context, std::function<void(const QUuid&)> done);
    // Calls `done` on `context` with the owner, soon after what its screens show of it changed
    // (denied or readable again, a refusal standing or gone), until the context goes. Owners
    // changed together are told once each.
    void whenChanged(QObject* context, std::function<void(const QUuid&)> done);
    // The user asked again (typed a password anew): the keyring may ask to unlock again.
    void askAgain() { keyring().askAgain(); }
    // The user stops waiting: a call held by an unlock prompt ends refused, as a turned-down one.
    void endWait() { keyring().endWait(); }
    // Forgets everything of this run (tests: a save still out is no longer waited for).
    void clearCache();
    // Drops the cached password texts (the admin lock closed), keeping which logins have one.
    void dropPasswords();
    // Whether read password texts stay in memory (only while the admin lock is open); turning it
    // off drops them. On by default.
    void setKeepsTexts(bool keeps);

    // The texts of an entry but its password and id: login, address, username, notes.
    using EntryTexts = QHash<QString, QList<QString>>;
    // The item's data for these logins and passwords: one entry per login with a password, in
    // the logins' order, keys in the order login, address, username, password, notes, id; then,
    // in id order, one per password of a login `credentials` doesn't have whose texts `kept` holds
    // (an entry restored from before that login was made, kept as it was).
    static QByteArray entriesJson(const QList<Credential>& credentials, const Passwords& passwords,
                                  const EntryTexts& kept = {});
    // The texts of an item's entries by id; empty when the data isn't a list of entries.
    static EntryTexts entryTexts(const QByteArray& data);
    // "Web host", or "Service – Name".
    static QString loginText(const Credential& credential);
    // The text of the login with that id among `credentials`; empty when it isn't there.
    static QString loginText(const QList<Credential>& credentials, const QUuid& credential);
    // The passwords of an item's data; none when it isn't an array of entries of six texts.
    static std::optional<Passwords> readEntries(const QByteArray& data);
    // The passwords of several copies of an item, the later copy's winning for each login; a
    // copy that isn't a list of entries holds none.
    static Passwords mergedEntries(const QList<QByteArray>& copies);
    // The item's account, and a login's key among the passwords: the id as upper-case text.
    static QString idText(const QUuid& id);

private:
    Keyring& keyring() const;
    // What the run knows of an owner: the passwords, or only which logins have one.
    struct Known {
        Passwords passwords;
        QSet<QString> withPassword;
        bool textsDropped = false;
        bool operator==(const Known&) const = default;
    };
    // The answers waiting for an owner's read that is out; a read whose number is no longer the
    // owner's (forgotten meanwhile) answers no one.
    struct Reading {
        int read = 0;
        QList<PasswordsAnswer> answers;
        // The keyring may have been unlocked, or changed, while it was out: a refusal it brings
        // may be from before, so the owner is read again.
        bool unlockHeard = false;
        bool changeHeard = false;
        // Started for what was just heard: a change told with it (an unlock is one too) is no news
        // to it. Cleared once the event that started it is through.
        bool fresh = false;
    };
    // All this run holds of one owner; dropped once it holds nothing.
    struct OwnerState {
        std::optional<Known> known;
        bool denied = false;
        bool missing = false;
        // Why the read that denied the owner was refused.
        std::optional<Refusal> readRefusal;
        // Why the last write or removal the keyring refused was, as far as it said.
        std::optional<Refusal> writeRefusal;
        // The logins the owner's last write was given: what a refused save the vault sends again
        // itself (the keyring unlocked elsewhere) is written with.
        std::optional<QList<Credential>> credentials;
        // Deleted for good: its item goes whatever it holds, and is left behind while kept.
        bool purged = false;
        // The keyring kept the item from a removal (its question turned down, or locked): not
        // asked again until it is heard unlocked, so no removal asks the user over and over.
        bool keptUntilUnlocked = false;
        // The item as last read held nothing that is a list of entries, and wasn't replaced since.
        bool unreadable = false;
        // The item's entries as last read or written, passwords blanked: a rewrite that would
        // write the same details asks nothing of the keyring (no unlock prompt for a tab left
        // unchanged).
        std::optional<QByteArray> details;
        // The texts of the entries last read, by id: what a write carries for a login the
        // workspace doesn't have.
        EntryTexts texts;
        std::optional<Reading> reading;
        // The newest name asked for by relabel() while a relabel is out.
        std::optional<QString> relabelling;
        // A name the keyring refused as label (its collection locked): sent again once it
        // answers for the owner, and carried by the owner's next rewrite.
        std::optional<QString> relabelLater;
        // The name the item was last written or relabelled with this run.
        std::optional<QString> labelled;
        // The newest name the owner was given (a save, a rewrite, a relabel), for a write that
        // waited on a read meanwhile.
        std::optional<QString> name;
        // Out of reach, and the keyring kept its item: the owner's name.
        std::optional<QString> leftBehind;
        // Out of reach, its item's removal (or the look through the kept copies before it) out:
        // the owner's name.
        std::optional<QString> removing;
        // That removal is at the keyring (the copies named it nowhere).
        bool removalSent = false;
        // This run stored the owner's item.
        bool stored = false;
        // The mark of what the item holds as this run last wrote it, or as an earlier run left
        // it (adopted: the item is read and compared before it is removed).
        std::optional<QByteArray> held;
        bool adopted = false;
        // The logins with a password in the item when this run first read it: what no removal of
        // this run may take.
        std::optional<QSet<QString>> before;
        // Refused saves standing, by login id text; the text stays until stored or let go.
        struct Refused {
            Unsaved save;
            QString text;
            int order = 0;
        };
        QHash<QString, Refused> refusals;
        // The keyring was heard to change while the owner's calls were out: looked at once they end.
        bool recheck = false;
        // The owner's calls out to the keyring, by sequence number: a save (its login and the
        // owner's name; withdrawn once the login was removed meanwhile, then neither unsaved nor
        // refused) or, with no save, a clean-up.
        struct Call {
            std::optional<Unsaved> save;
            bool withdrawn = false;
        };
        QMap<int, Call> calls;
        bool isEmpty() const;
    };
    OwnerState& state(const QUuid& owner);
    OwnerState* stateIfAny(const QUuid& owner);
    const OwnerState* stateIfAny(const QUuid& owner) const;
    // Drops the owner's record when it holds nothing.
    void settle(const QUuid& owner);
    const Known* cached(const QUuid& owner) const;
    Known cachedOrNone(const QUuid& owner) const;
    // The answer the cache or the denial gives without the keyring; none when it must be read.
    std::optional<std::optional<Passwords>> known(const QUuid& owner) const;
    // Takes what the keyring answered for the owner into the cache.
    std::optional<Passwords> taken(const QUuid& owner, const Keyring::Found& found);
    // What the cache holds with these passwords.
    static Known holding(const Passwords& passwords);
    // The cache with one login's password changed.
    static Known changed(const QUuid& credential, const QString& password, const Passwords& current);
    // After a write of `next` answered: a refused one puts `before` back unless a later change
    // came meanwhile (then the owner is read again), and texts not kept leave.
    void written(const QUuid& owner, const Known& before, const Known& next, bool failed);
    // What a write of the owner's item does: nothing, fail (texts dropped), or write `data` (an
    // empty array removes the item).
    struct Write {
        enum class Kind { nothing, fail, store, remove } kind = Kind::nothing;
        QByteArray data;
    };
    Write toWrite(const QUuid& owner, const QList<Credential>& credentials) const;
    // The cache after the item was removed (or emptied).
    void removed(const QUuid& owner);
    // The owner's item removed (or kept, `removed` false): its read and denial are forgotten.
    void forgetRead(const QUuid& owner, bool removed);
    // Asks the keyring for the owner's item for whoever waits on its reading.
    void startRead(const QUuid& owner);
    // Calls `change` with the owner's passwords (the cache's, or read), puts what it gives in the
    // cache and writes the item; `done` hears the outcome. Saves building on a read answer in
    // the order they were made.
    using Change = std::function<Known(const Passwords&)>;
    void writeChanged(const QUuid& owner, const QString& ownerName, const QList<Credential>& credentials,
                      Change change, FailureAnswer done);

    QString m_serviceSuffix;
    QString m_labelPrefix;
    QString m_unnamed;
    Keyring* m_keyring;
    QHash<QUuid, OwnerState> m_owners;
    static QByteArray details(const QByteArray& data);
    int m_nextRead = 0;
    // Orders the owners' calls and refusals alike: what is listed "in the order typed" across
    // owners. Never restarted, so a call from before clearCache() finds nothing of its number.
    int m_sequence = 0;
    void withdrawRefused(const QUuid& owner, const QUuid& credential);
    void refuse(const Unsaved& save, const QString& text, std::optional<Refusal> cause);
    // Sends again the owner's saves a locked keyring refused (it was heard unlocked elsewhere),
    // each unless one of its login is out.
    void sendRefusedAgain(const QUuid& owner);
    // What the owner's screens show changed: told to the watchers once the answer is through.
    void touched(const QUuid& owner);
    void tellChanged();
    QSet<QUuid> m_changed;
    QList<std::pair<QPointer<QObject>, std::function<void(const QUuid&)>>> m_changeWatchers;
    // Deletes the owner's item and forgets what was read of it.
    void removeItem(const QUuid& owner, Answer done);
    // A write or removal of the owner's item answered: why it was refused, if it was. `declinedBefore`:
    // an unlock was turned down already when it was sent.
    void noteWritten(const QUuid& owner, bool taken, bool declinedBefore);
    void keptUntilUnlocked(const QUuid& owner);
    // A write of the owner's item holding `data` was taken: refusals of texts it carries go.
    void keptInKeyring(const QUuid& owner, const QByteArray& data);
    void keptInKeyring(const QUuid& owner, const Passwords& held);
    // One call out to the keyring for an owner, in the owner's record while it lives. It ends
    // once: at end() (answered), or with its last copy (dropped unanswered, as at a quit); one from
    // before clearCache() or of a vault gone ends nothing.
    struct Operation;
    using Op = std::shared_ptr<Operation>;
    // A save when `save` is given (the clean-ups: a rewrite, a removed login's write, a relabel,
    // an unreachable item's removal, have none).
    Op start(const QUuid& owner, std::optional<Unsaved> save = std::nullopt);
    // The call's end: out of the record, the record settled, and a save's unreachable item removed.
    void ended(const QUuid& owner, int number);
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_whenSaved;
    QList<std::pair<QPointer<QObject>, std::function<void(const QUuid&)>>> m_readAgainWatchers;
    // Hears the keyring being unlocked elsewhere, and changing.
    void watchKeyring();
    // The keyring changed: each owner it refused is read again without a prompt, so its notice
    // says what the keyring says now; each with a refusal standing or an item left behind is
    // looked at, so what shows and what the quit tells is what the keyring holds.
    void relearn();
    void recheck(const QUuid& owner);
    // The read now out for the owner was started for what was just heard.
    void startedFresh(const QUuid& owner);
    // Why the keyring refused a read, for the words the user is told.
    Refusal refusalOf(const Keyring::Found& found) const;
    // Reads again, without a prompt, the owners refused for a locked keyring.
    void readRefusedAgain();
    void readUnprompted(const QUuid& owner);
    // The test of whether owners can still be reached, and the look through the kept copies.
    Reachable m_reachable;
    Reachable m_kept;
    // After the look through the kept copies: removes the item unless a copy named the owner.
    void removeUnlessKept(const QUuid& owner, bool named, const Op& out);
    // Removes an adopted item after reading it, while it holds what its mark says.
    void removeIfStillLeft(const QUuid& owner, const QString& name, const Op& out);
    void sendRemoval(const QUuid& owner, const QString& name, const Op& out);
    // A refused text of an owner no one can reach any more is no one's to send: it goes, wiped.
    void dropRefusalsIfGone(const QUuid& owner);
    // Sends the owner's newest relabelling name to the keyring.
    void sendRelabel(const QUuid& owner);
    void notifySaved();
    // Removes the owner's item when it was stored this run, the owner is out of reach and no
    // save of its own is out.
    void removeIfUnreachable(const QUuid& owner);
    bool isSaving(const QUuid& owner) const;
    bool m_keepsTexts = true;
    // The context of the vault's own part of an answer: gone with the vault.
    std::unique_ptr<QObject> m_guard;
    // Which run of clearCache() the vault is in, and whether it still lives, for its calls out.
    std::shared_ptr<int> m_alive;
};
