#include "security/core/LoginVault.h"

#include "model/core/Json.h"
#include "security/core/Keyring.h"
#include "security/core/OffThread.h"
#include "security/core/SecretMemory.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>

namespace {

const char* const loginVaultEntryKeys[] = {"login", "address", "username", "password", "notes", "id"};

QString loginVaultIdText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

struct LoginVault::Operation {
    int number = 0;
    std::function<void()> onEnd;
    void end() {
        if (const std::function<void()> ending = std::exchange(onEnd, nullptr))
            ending();
    }
    ~Operation() { end(); }
};

LoginVault::LoginVault(QString serviceSuffix, QString labelPrefix, QString unnamed, Keyring* keyring)
    : m_serviceSuffix(std::move(serviceSuffix)), m_labelPrefix(std::move(labelPrefix)),
      m_unnamed(std::move(unnamed)), m_keyring(keyring), m_guard(std::make_unique<QObject>()),
      m_alive(std::make_shared<int>(0)) {}

LoginVault::~LoginVault() = default;

LoginVault& LoginVault::clients() {
    static LoginVault vault(QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                            QStringLiteral("Unnamed client"));
    return vault;
}

LoginVault& LoginVault::projects() {
    static LoginVault vault(QStringLiteral(".project"), QStringLiteral("Tamrel Studio project – "),
                            QStringLiteral("Unnamed project"));
    return vault;
}

Keyring& LoginVault::keyring() const {
    return m_keyring ? *m_keyring : Keyring::system();
}

QString LoginVault::service() const {
    return Vault::service() + m_serviceSuffix;
}

QString LoginVault::label(const QString& ownerName) const {
    return m_labelPrefix + (ownerName.isEmpty() ? m_unnamed : ownerName);
}

QString LoginVault::idText(const QUuid& id) {
    return loginVaultIdText(id);
}

bool LoginVault::OwnerState::isEmpty() const {
    return !known && !denied && !missing && !unreadable && !details && !reading && !relabelling &&
           !relabelLater && !labelled && !name && !leftBehind && !removing && !stored && !held && !adopted &&
           !before && !purged && !keptUntilUnlocked && refusals.isEmpty() && calls.isEmpty();
}

LoginVault::OwnerState& LoginVault::state(const QUuid& owner) {
    return m_owners[owner];
}

LoginVault::OwnerState* LoginVault::stateIfAny(const QUuid& owner) {
    const auto found = m_owners.find(owner);
    return found == m_owners.end() ? nullptr : &*found;
}

const LoginVault::OwnerState* LoginVault::stateIfAny(const QUuid& owner) const {
    const auto found = m_owners.constFind(owner);
    return found == m_owners.constEnd() ? nullptr : &*found;
}

void LoginVault::settle(const QUuid& owner) {
    const auto found = m_owners.find(owner);
    if (found != m_owners.end() && found->isEmpty())
        m_owners.erase(found);
}

const LoginVault::Known* LoginVault::cached(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record && record->known ? &*record->known : nullptr;
}

LoginVault::Known LoginVault::cachedOrNone(const QUuid& owner) const {
    const Known* known = cached(owner);
    return known ? *known : Known();
}

bool LoginVault::isDenied(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record && record->denied;
}

std::optional<LoginVault::Refusal> LoginVault::whyDenied(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record && record->denied ? record->readRefusal : std::nullopt;
}

std::optional<LoginVault::Refusal> LoginVault::whyKept(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record ? record->writeRefusal : std::nullopt;
}

bool LoginVault::isKeyringMissing(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record && record->missing;
}

bool LoginVault::isCached(const QUuid& owner) const {
    return cached(owner) != nullptr;
}

std::optional<std::optional<LoginVault::Passwords>> LoginVault::known(const QUuid& owner) const {
    const Known* known = cached(owner);
    if (known && !known->textsDropped)
        return std::optional<Passwords>(known->passwords);
    if (isDenied(owner))
        return std::optional<Passwords>();
    return std::nullopt;
}

std::optional<LoginVault::Passwords> LoginVault::taken(const QUuid& owner, const Keyring::Found& found) {
    // A change made while this read was out is newer than what was read.
    if (const auto already = known(owner))
        return *already;
    if (found.outcome == Keyring::Outcome::found)
        SecretMemory::secretRead();
    std::optional<Passwords> read;
    bool unreadable = false;
    if (found.outcome == Keyring::Outcome::notFound) {
        read = Passwords();
    } else if (found.outcome == Keyring::Outcome::found) {
        const QList<QByteArray> copies =
            found.copies.isEmpty() ? QList<QByteArray>{found.data} : found.copies;
        // Beside a copy that reads, one that doesn't goes with the merge's write, a clearing one too.
        unreadable = std::none_of(copies.begin(), copies.end(),
                                  [](const QByteArray& copy) { return readEntries(copy).has_value(); });
        read = mergedEntries(copies);
    }
    if (!read) {
        OwnerState& record = state(owner);
        record.denied = true;
        record.readRefusal = refusalOf(found);
        record.missing = found.missing;
        // Read again once the keyring is unlocked elsewhere, or whenever it is heard to change
        // (started, its database opened): what the notice says follows it.
        watchKeyring();
        touched(owner);
        return std::nullopt;
    }
    OwnerState& record = state(owner);
    record.missing = false;
    record.readRefusal.reset();
    // Data that isn't a list of entries holds no password the program can show; the keyring is
    // open, so the logins stay usable, and only a save of a password replaces it.
    record.unreadable = unreadable;
    if (!record.before) {
        const QList<QString> held = read->keys();
        record.before = QSet<QString>(held.begin(), held.end());
    }
    record.texts.clear();
    for (const QByteArray& copy : found.copies.isEmpty() ? QList<QByteArray>{found.data} : found.copies)
        record.texts.insert(entryTexts(copy));
    // Copies merged are written as one even when the details stay.
    if (!found.copies.isEmpty())
        record.details.reset();
    else
        record.details = found.outcome == Keyring::Outcome::found ? details(found.data) : details("[]");
    // The keyring answers for the owner again: a name it refused follows now.
    if (found.outcome == Keyring::Outcome::found && record.relabelLater && !record.relabelling) {
        record.relabelling = record.relabelLater;
        sendRelabel(owner);
    }
    Known fresh;
    const QList<QString> ids = read->keys();
    fresh.withPassword = QSet<QString>(ids.begin(), ids.end());
    if (m_keepsTexts)
        fresh.passwords = *read;
    else
        fresh.textsDropped = true;
    state(owner).known = fresh;
    // A refused save the keyring holds after all (carried out after the program stopped waiting
    // for it, or by another program) stands no more.
    keptInKeyring(owner, *read);
    return read;
}

LoginVault::Refusal LoginVault::refusalOf(const Keyring::Found& found) const {
    // A refusal with no cause said is told as the keyring not being available, never as a lock.
    return found.refusal == Refusal::unsaid ? Refusal::failed : found.refusal;
}

std::optional<LoginVault::Passwords> LoginVault::passwords(const QUuid& owner) {
    if (const auto already = known(owner))
        return *already;
    return taken(owner, keyring().find(service(), idText(owner)));
}

void LoginVault::passwords(const QUuid& owner, QObject* context, PasswordsAnswer done) {
    if (const auto already = known(owner)) {
        done(*already);
        return;
    }
    // One read per owner at a time: every screen asking meanwhile gets its answer (one unlock
    // prompt, not one per login).
    std::optional<Reading>& reading = state(owner).reading;
    if (!reading)
        reading.emplace();
    reading->answers.append(
        [target = QPointer<QObject>(context), done = std::move(done)](std::optional<Passwords> read) {
            if (target)
                done(std::move(read));
        });
    if (reading->answers.size() == 1)
        startRead(owner);
}

void LoginVault::startRead(const QUuid& owner) {
    const int number = ++m_nextRead;
    std::optional<Reading>& reading = state(owner).reading;
    if (!reading)
        reading.emplace();
    reading->read = number;
    reading->unlockHeard = false;
    reading->changeHeard = false;
    // Heard from the first read on: an unlock while this read is out may come before its refusal.
    watchKeyring();
    keyring().findLater(
        m_guard.get(), service(), idText(owner), [this, owner, number](const Keyring::Found& found) {
            // Forgotten meanwhile: a fresh read answers its waiters.
            const OwnerState* record = stateIfAny(owner);
            if (!record || !record->reading || record->reading->read != number)
                return;
            const std::optional<Passwords> read = taken(owner, found);
            const Reading answered = std::exchange(state(owner).reading, std::nullopt).value_or(Reading());
            settle(owner);
            for (const PasswordsAnswer& answer : answered.answers)
                answer(read);
            if ((answered.unlockHeard && !isKeyringMissing(owner)) || answered.changeHeard) {
                if (isDenied(owner))
                    readUnprompted(owner);
                else if (answered.unlockHeard && read)
                    sendRefusedAgain(owner);
                else if (answered.changeHeard)
                    recheck(owner);
            }
        });
}

bool LoginVault::survey(const QUuid& owner) {
    if (isCached(owner))
        return true;
    return passwords(owner).has_value();
}

void LoginVault::survey(const QUuid& owner, QObject* context, Answer done) {
    if (isCached(owner)) {
        done(true);
        return;
    }
    passwords(owner, context,
              [done = std::move(done)](const std::optional<Passwords>& read) { done(read.has_value()); });
}

std::optional<QString> LoginVault::password(const QUuid& owner, const QUuid& credential) {
    const std::optional<Passwords> all = passwords(owner);
    if (!all)
        return std::nullopt;
    return all->value(idText(credential));
}

bool LoginVault::hasPassword(const QUuid& owner, const QUuid& credential) const {
    const Known* known = cached(owner);
    return known && known->withPassword.contains(idText(credential));
}

LoginVault::Known LoginVault::holding(const Passwords& passwords) {
    Known known;
    known.passwords = passwords;
    const QList<QString> ids = passwords.keys();
    known.withPassword = QSet<QString>(ids.begin(), ids.end());
    return known;
}

LoginVault::Known LoginVault::changed(const QUuid& credential, const QString& password,
                                      const Passwords& current) {
    Passwords next = current;
    if (password.isEmpty())
        next.remove(idText(credential));
    else
        next.insert(idText(credential), password);
    return holding(next);
}

void LoginVault::written(const QUuid& owner, const Known& before, const Known& next, bool failed) {
    // Only what the keyring took is shown as saved.
    if (failed) {
        OwnerState& record = state(owner);
        if (record.known.value_or(Known()) == next)
            record.known = before;
        else
            record.known.reset();
    }
    OwnerState* record = stateIfAny(owner);
    if (!m_keepsTexts && record && record->known) {
        record->known->passwords.clear();
        record->known->textsDropped = true;
    }
    settle(owner);
}

std::optional<Vault::Failure> LoginVault::setPassword(const QString& password, const QUuid& credential,
                                                      const QUuid& owner, const QString& ownerName,
                                                      const QList<Credential>& credentials) {
    const std::optional<Passwords> current = passwords(owner);
    if (!current)
        return Vault::Failure::noKey;
    const Known before = cachedOrNone(owner);
    const Known next = changed(credential, password, *current);
    state(owner).known = next;
    const std::optional<Vault::Failure> failure = write(owner, ownerName, credentials);
    written(owner, before, next, failure.has_value());
    return failure;
}

void LoginVault::setPassword(const QString& password, const QUuid& credential, const QUuid& owner,
                             const QString& ownerName, const QList<Credential>& credentials, QObject* context,
                             FailureAnswer done) {
    // This save decides what the login holds: an earlier refusal of another text is no longer
    // the question. The same text sent again stays refused until the keyring takes it.
    if (refusedText(owner, credential).value_or(password) != password)
        withdrawRefused(owner, credential);
    const Op out = start(
        owner, Unsaved{owner, credential, loginText(credentials, credential), ownerName, password.isEmpty()});
    state(owner).name = ownerName;
    const QPointer<QObject> target(context);
    const FailureAnswer reply = [this, owner, credential, out, target, password,
                                 done = std::move(done)](std::optional<Vault::Failure> failure) {
        // Not in the record any more (the vault cleared meanwhile): no longer the vault's question.
        const OwnerState* record = stateIfAny(owner);
        if (record && record->calls.contains(out->number)) {
            const OwnerState::Call call = record->calls.value(out->number);
            // A later save of the login, out now, decides what it holds.
            const bool overtaken = std::any_of(record->calls.upperBound(out->number), record->calls.end(),
                                               [&](const OwnerState::Call& later) {
                                                   return later.save && later.save->credential == credential;
                                               });
            if (failure && !call.withdrawn && !overtaken)
                refuse(*call.save, password, record->writeRefusal);
            // Taken: the keyring holds the login's text now, whatever was refused of it before.
            if (!failure)
                withdrawRefused(owner, credential);
        }
        if (target)
            done(failure);
        out->end();
    };
    writeChanged(
        owner, ownerName, credentials,
        [credential, password](const Passwords& current) { return changed(credential, password, current); },
        reply);
}

void LoginVault::writeChanged(const QUuid& owner, const QString& ownerName,
                              const QList<Credential>& credentials, Change change, FailureAnswer done) {
    state(owner).credentials = credentials;
    // The vault's own context: the write is made even when the screen goes meanwhile.
    passwords(owner, m_guard.get(), [=, this](const std::optional<Passwords>& read) {
        if (!read) {
            // Refused at its read: told as that read was.
            OwnerState& record = state(owner);
            record.writeRefusal = record.readRefusal;
            done(Vault::Failure::noKey);
            return;
        }
        // Built on what the vault holds now, not on what this read gave: saves for the owner
        // answered before this one (from the same read) are in it.
        const auto held = known(owner);
        const Passwords current = held && *held ? **held : *read;
        const Known before = cachedOrNone(owner);
        const Known next = change(current);
        OwnerState& record = state(owner);
        record.known = next;
        // Renamed while the read was out: the label takes the newest name.
        write(owner, record.name.value_or(ownerName), credentials, m_guard.get(),
              [=, this](std::optional<Vault::Failure> failure) {
                  written(owner, before, next, failure.has_value());
                  done(failure);
              });
    });
}

QList<LoginVault::Unsaved> LoginVault::refused() const {
    QMap<int, Unsaved> inOrder;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record)
        if (!isAsking(record.key()))
            for (const OwnerState::Refused& refusal : record->refusals)
                inOrder.insert(refusal.order, refusal.save);
    return inOrder.values();
}

bool LoginVault::isAsking(const QUuid& owner) const {
    return keyring().isAsking(service(), idText(owner));
}

std::optional<QString> LoginVault::refusedText(const QUuid& owner, const QUuid& credential) const {
    const OwnerState* record = stateIfAny(owner);
    if (!record)
        return std::nullopt;
    const auto refusal = record->refusals.constFind(idText(credential));
    if (refusal == record->refusals.constEnd())
        return std::nullopt;
    return refusal->text;
}

QList<QUuid> LoginVault::refusedLogins(const QUuid& owner) const {
    QMap<int, QUuid> inOrder;
    if (const OwnerState* record = stateIfAny(owner))
        for (const OwnerState::Refused& refusal : record->refusals)
            inOrder.insert(refusal.order, refusal.save.credential);
    return inOrder.values();
}

QList<QUuid> LoginVault::ownersWithRefusals() const {
    QList<QUuid> owners;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record)
        if (!record->refusals.isEmpty())
            owners.append(record.key());
    return owners;
}

std::optional<LoginVault::Refusal> LoginVault::refusedCause(const QUuid& owner,
                                                            const QUuid& credential) const {
    const OwnerState* record = stateIfAny(owner);
    if (!record)
        return std::nullopt;
    const auto refusal = record->refusals.constFind(idText(credential));
    return refusal == record->refusals.constEnd() ? std::nullopt : refusal->save.cause;
}

void LoginVault::refuse(const Unsaved& save, const QString& text, std::optional<Refusal> cause) {
    withdrawRefused(save.owner, save.credential);
    Unsaved refused = save;
    refused.cause = cause;
    state(save.owner).refusals.insert(idText(save.credential), {refused, text, m_sequence++});
    // Sent again once the keyring is heard unlocked elsewhere; read again when it changes.
    watchKeyring();
    touched(save.owner);
    dropRefusalsIfGone(save.owner);
}

void LoginVault::sendRefusedAgain(const QUuid& owner) {
    const OwnerState* record = stateIfAny(owner);
    // The keyring still asking about the owner's item: sent again, it would ask the same twice.
    if (!record || !record->credentials || record->denied || isAsking(owner))
        return;
    const QList<Credential> credentials = *record->credentials;
    const QString name = record->name.value_or(QString());
    // Only what a locked keyring refused: sent to a keyring still locked it is refused without
    // asking, so nothing prompts the user unasked. A refusal for another cause (an access or a
    // delete turned down) waits for the user's Try again, a new text, or the quit.
    for (const QUuid& credential : refusedLogins(owner))
        if (const std::optional<QString> text = refusedText(owner, credential);
            text && refusedCause(owner, credential) == Refusal::locked && !isSaving(owner, credential))
            setPassword(*text, credential, owner, name, credentials, m_guard.get(),
                        [](std::optional<Vault::Failure>) {});
}

void LoginVault::touched(const QUuid& owner) {
    const bool told = !m_changed.isEmpty();
    m_changed.insert(owner);
    // Told once the answer that changed it is through, so a watcher finds the record settled
    // and can't change it under the step that is changing it.
    if (!told)
        QMetaObject::invokeMethod(
            m_guard.get(), [this] { tellChanged(); }, Qt::QueuedConnection);
}

void LoginVault::tellChanged() {
    const QSet<QUuid> owners = std::exchange(m_changed, {});
    m_changeWatchers.removeIf([](const auto& watcher) { return !watcher.first; });
    const auto watchers = m_changeWatchers;
    for (const QUuid& owner : owners)
        for (const auto& [context, done] : watchers)
            if (context)
                done(owner);
}

void LoginVault::whenChanged(QObject* context, std::function<void(const QUuid&)> done) {
    m_changeWatchers.removeIf([](const auto& watcher) { return !watcher.first; });
    m_changeWatchers.append({QPointer<QObject>(context), std::move(done)});
}

void LoginVault::dropRefusalsIfGone(const QUuid& owner) {
    OwnerState* record = stateIfAny(owner);
    if (!record || record->refusals.isEmpty() || !m_reachable || m_reachable(owner))
        return;
    for (OwnerState::Refused& refusal : record->refusals)
        SecretMemory::wipe(refusal.text);
    record->refusals.clear();
    settle(owner);
    touched(owner);
}

void LoginVault::withdrawRefused(const QUuid& owner, const QUuid& credential) {
    OwnerState* record = stateIfAny(owner);
    if (!record)
        return;
    const auto refusal = record->refusals.find(idText(credential));
    if (refusal == record->refusals.end())
        return;
    SecretMemory::wipe(refusal->text);
    record->refusals.erase(refusal);
    settle(owner);
    touched(owner);
}

void LoginVault::clearRefused() {
    for (const QUuid& owner : ownersWithRefusals())
        for (const QUuid& credential : refusedLogins(owner))
            withdrawRefused(owner, credential);
}

void LoginVault::keptInKeyring(const QUuid& owner, const QByteArray& data) {
    keptInKeyring(owner, readEntries(data).value_or(Passwords()));
}

void LoginVault::keptInKeyring(const QUuid& owner, const Passwords& held) {
    const OwnerState* record = stateIfAny(owner);
    if (!record || record->refusals.isEmpty())
        return;
    for (const QUuid& credential : refusedLogins(owner))
        if (held.value(idText(credential)) == refusedText(owner, credential))
            withdrawRefused(owner, credential);
}

QList<LoginVault::Unsaved> LoginVault::unsaved() const {
    QMap<int, Unsaved> inOrder;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record) {
        for (auto call = record->calls.begin(); call != record->calls.end(); ++call)
            // One sent again while its refusal stands is told as refused.
            if (call->save && !call->withdrawn && !record->refusals.contains(idText(call->save->credential)))
                inOrder.insert(call.key(), *call->save);
        // The keyring still asking about the item: what it refused may yet land, so it is still out.
        if (isAsking(record.key()))
            for (const OwnerState::Refused& refusal : record->refusals) {
                Unsaved out = refusal.save;
                out.cause.reset();
                inOrder.insert(refusal.order, out);
            }
    }
    return inOrder.values();
}

QList<LoginVault::Unsaved> LoginVault::leftBehind() const {
    QList<Unsaved> items;
    for (auto item = m_owners.begin(); item != m_owners.end(); ++item) {
        // One whose look through the kept copies hasn't answered yet is still in the keyring too.
        const std::optional<QString> name = item->leftBehind ? item->leftBehind : item->removing;
        if (name && (!m_reachable || !m_reachable(item.key())))
            items.append({item.key(), QUuid(), QString(), *name});
    }
    // In one order however the owners are kept: by name, then by id.
    std::sort(items.begin(), items.end(), [](const Unsaved& a, const Unsaved& b) {
        return a.ownerName != b.ownerName ? a.ownerName < b.ownerName : idText(a.owner) < idText(b.owner);
    });
    return items;
}

void LoginVault::removeLogin(const QUuid& owner, const QUuid& credential, const QString& ownerName,
                             const QList<Credential>& credentials) {
    // A refused text of the login is no one's to send any more, whatever the item holds.
    withdrawRefused(owner, credential);
    if (!isSaving(owner, credential) && !hasPassword(owner, credential))
        return;
    for (OwnerState::Call& call : state(owner).calls)
        if (call.save && call.save->credential == credential)
            call.withdrawn = true;
    state(owner).name = ownerName;
    // After the saves out for it: this write builds on what they left.
    writeChanged(
        owner, ownerName, credentials,
        [credential](const Passwords& current) { return changed(credential, QString(), current); },
        [out = start(owner)](std::optional<Vault::Failure>) {});
}

LoginVault::Op LoginVault::start(const QUuid& owner, std::optional<Unsaved> save) {
    const int number = m_sequence++;
    state(owner).calls.insert(number, {std::move(save), false});
    auto out = std::make_shared<Operation>();
    out->number = number;
    out->onEnd = [this, owner, number, alive = std::weak_ptr<int>(m_alive), run = *m_alive] {
        const std::shared_ptr<int> vault = alive.lock();
        if (vault && *vault == run)
            ended(owner, number);
    };
    return out;
}

void LoginVault::ended(const QUuid& owner, int number) {
    OwnerState* record = stateIfAny(owner);
    if (!record)
        return;
    const bool save = record->calls.take(number).save.has_value();
    if (save)
        removeIfUnreachable(owner);
    // A change heard while its calls were out is looked at now that they have answered.
    if (OwnerState* ended = stateIfAny(owner);
        ended && ended->calls.isEmpty() && std::exchange(ended->recheck, false))
        recheck(owner);
    settle(owner);
    notifySaved();
}

void LoginVault::notifySaved() {
    for (const OwnerState& record : m_owners)
        if (!record.calls.isEmpty())
            return;
    for (const auto& [context, done] : std::exchange(m_whenSaved, {}))
        if (context)
            done();
}

void LoginVault::whenSaved(QObject* context, std::function<void()> done) {
    m_whenSaved.append({QPointer<QObject>(context), std::move(done)});
    notifySaved();
}

bool LoginVault::isSaving(const QUuid& owner) const {
    const OwnerState* record = stateIfAny(owner);
    return record && std::any_of(record->calls.begin(), record->calls.end(),
                                 [](const OwnerState::Call& call) { return call.save.has_value(); });
}

bool LoginVault::isSaving(const QUuid& owner, const QUuid& credential) const {
    const OwnerState* record = stateIfAny(owner);
    return record &&
           std::any_of(record->calls.begin(), record->calls.end(), [&](const OwnerState::Call& call) {
               return call.save && call.save->credential == credential;
           });
}

void LoginVault::removeUnreachable(Reachable reachable, Reachable kept) {
    m_reachable = std::move(reachable);
    m_kept = std::move(kept);
    QList<QUuid> stored;
    QList<QUuid> refusing;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record) {
        if (record->stored)
            stored.append(record.key());
        if (!record->refusals.isEmpty())
            refusing.append(record.key());
    }
    for (const QUuid& owner : refusing)
        dropRefusalsIfGone(owner);
    for (const QUuid& owner : stored)
        removeIfUnreachable(owner);
}

void LoginVault::removeIfUnreachable(const QUuid& owner) {
    const OwnerState* stored = stateIfAny(owner);
    // The keyring still asking about a removal of it: sent again, it would ask the same twice.
    if (!m_reachable || !stored || !stored->stored || stored->removing || stored->keptUntilUnlocked ||
        isSaving(owner) || m_reachable(owner) || isAsking(owner))
        return;
    OwnerState& record = state(owner);
    record.stored = false;
    record.removing = record.leftBehind.value_or(record.name.value_or(QString()));
    const Op out = start(owner);
    // A purged owner's item goes whatever copy names it: the user deleted it for good.
    if (!m_kept || record.purged) {
        removeUnlessKept(owner, false, out);
        return;
    }
    // The kept copies are files, read off the window's thread.
    OffThread::run<bool>(
        OffThread::Lane::hashing, m_guard.get(), [kept = m_kept, owner] { return kept(owner); },
        [this, owner, out](bool named) { removeUnlessKept(owner, named, out); });
}

void LoginVault::removeUnlessKept(const QUuid& owner, bool named, const Op& out) {
    OwnerState& record = state(owner);
    const QString name = record.removing.value_or(QString());
    const bool back = m_reachable && m_reachable(owner);
    // A copy the program keeps names the owner (importing it brings the owner back), or the owner
    // came back meanwhile: the item stays, and nobody needs to hear of it. A purged owner's item
    // goes whatever it held.
    if (named || back || ((!record.before || !record.before->isEmpty()) && !record.purged)) {
        record.removing.reset();
        if (back)
            record.stored = true;
        // Passwords from before this run are in it: no removal of this run takes them.
        else if (!named)
            record.leftBehind = name;
        settle(owner);
        return;
    }
    if (record.adopted)
        removeIfStillLeft(owner, name, out);
    else
        sendRemoval(owner, name, out);
}

void LoginVault::removeIfStillLeft(const QUuid& owner, const QString& name, const Op& out) {
    OwnerState& record = state(owner);
    const QByteArray held = record.held.value_or(QByteArray());
    // At the keyring from here: named and noted again if the quit comes first.
    record.removalSent = true;
    keyring().findLater(m_guard.get(), service(), idText(owner),
                        [this, owner, name, out, held](Keyring::Found found) {
                            if (found.outcome == Keyring::Outcome::found)
                                SecretMemory::secretRead();
                            // Every copy read, not only the newest: the removal takes them all.
                            const auto left = [&held](const QByteArray& data) { return holds(held, data); };
                            if (found.outcome == Keyring::Outcome::found && left(found.data) &&
                                std::all_of(found.copies.cbegin(), found.copies.cend(), left)) {
                                sendRemoval(owner, name, out);
                                return;
                            }
                            OwnerState& kept = state(owner);
                            kept.removing.reset();
                            kept.removalSent = false;
                            if (found.outcome == Keyring::Outcome::refused) {
                                // Locked: tried again at the next chance, and named at the quit.
                                kept.stored = true;
                                kept.leftBehind = name;
                                keptUntilUnlocked(owner);
                            } else {
                                // Gone, or holding what this run didn't leave in it: not this run's to
                                // remove.
                                kept.held.reset();
                                kept.adopted = false;
                                kept.leftBehind.reset();
                            }
                            settle(owner);
                        });
}

void LoginVault::sendRemoval(const QUuid& owner, const QString& name, const Op& out) {
    state(owner).removalSent = true;
    removeItem(owner, [this, owner, name, out](bool ok) {
        OwnerState& kept = state(owner);
        kept.removing.reset();
        kept.removalSent = false;
        // Kept (a locked keyring, its question turned down): tried again at the next chance, and
        // named at the quit.
        if (ok) {
            kept.leftBehind.reset();
            kept.purged = false;
        } else {
            kept.stored = true;
            kept.leftBehind = name;
            keptUntilUnlocked(owner);
        }
        settle(owner);
    });
}

void LoginVault::relabel(const QUuid& owner, const QString& ownerName) {
    OwnerState& record = state(owner);
    record.name = ownerName;
    if (record.known && record.known->withPassword.isEmpty())
        return;
    const bool out = record.relabelling.has_value();
    record.relabelling = ownerName;
    if (!out)
        sendRelabel(owner);
}

QList<LoginVault::LeftToRemove> LoginVault::leftToRemove() const {
    QList<LeftToRemove> items;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record)
        if (record->held && ((record->leftBehind && record->stored) || record->removing))
            items.append({record.key(), *record->held});
    return items;
}

void LoginVault::adoptLeftBehind(const QUuid& owner, const QByteArray& mark) {
    OwnerState& record = state(owner);
    if (record.stored || record.removing) {
        settle(owner);
        return;
    }
    // Only items that held nothing but what the program added are noted for a later run.
    record.stored = true;
    record.held = mark;
    record.adopted = true;
    if (!record.before)
        record.before = QSet<QString>();
    removeIfUnreachable(owner);
}

QByteArray LoginVault::mark(const QByteArray& data) {
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt.toHex() + QCryptographicHash::hash(salt + details(data), QCryptographicHash::Sha256).toHex();
}

bool LoginVault::holds(const QByteArray& mark, const QByteArray& data) {
    if (mark.size() != 96)
        return false;
    const QByteArray salt = QByteArray::fromHex(mark.left(32));
    return salt.size() == 16 &&
           QCryptographicHash::hash(salt + details(data), QCryptographicHash::Sha256).toHex() == mark.mid(32);
}

void LoginVault::relabelRefused() {
    QList<QUuid> owners;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record)
        if (record->relabelLater && !record->relabelling)
            owners.append(record.key());
    for (const QUuid& owner : owners) {
        OwnerState& record = state(owner);
        record.relabelling = record.relabelLater;
        sendRelabel(owner);
    }
}

void LoginVault::sendRelabel(const QUuid& owner) {
    const OwnerState* asked = stateIfAny(owner);
    const QString name = asked && asked->relabelling ? *asked->relabelling : QString();
    keyring().relabelLater(m_guard.get(), service(), idText(owner), label(name),
                           [this, owner, name, out = start(owner)](bool ok) {
                               OwnerState& record = state(owner);
                               // Renamed again while this one was out: the newest name follows.
                               if (record.relabelling.value_or(QString()) == name) {
                                   record.relabelling.reset();
                                   if (ok)
                                       record.labelled = name;
                                   if (ok || (record.known && record.known->withPassword.isEmpty()))
                                       record.relabelLater.reset();
                                   else
                                       record.relabelLater = name;
                                   settle(owner);
                               } else {
                                   sendRelabel(owner);
                               }
                           });
}

void LoginVault::rewrite(const QUuid& owner, const QString& ownerName, const QList<Credential>& credentials) {
    // An owner this run hasn't read (nor is reading) is left alone, so no prompt comes of it; one
    // known to hold no password has no item to carry the details.
    const OwnerState* record = stateIfAny(owner);
    const Known* known = cached(owner);
    if (!known ? !(record && record->reading) : known->withPassword.isEmpty())
        return;
    // The item holds these details already: nothing to write, so nothing to unlock for it.
    if (known && record->details && !record->relabelLater) {
        Passwords standIns;
        for (const QString& id : known->withPassword)
            standIns.insert(id, QStringLiteral("-"));
        if (details(entriesJson(credentials, standIns, record->texts)) == *record->details) {
            // Only read this run: its label is set without its secrets, so without a prompt.
            if (!record->labelled)
                relabel(owner, ownerName);
            if (state(owner).labelled.value_or(ownerName) == ownerName)
                return;
        }
    }
    state(owner).name = ownerName;
    writeChanged(owner, ownerName, credentials, holding,
                 [out = start(owner)](std::optional<Vault::Failure>) {});
}

LoginVault::Write LoginVault::toWrite(const QUuid& owner, const QList<Credential>& credentials) const {
    const Known* known = cached(owner);
    if (!known)
        return {};
    // The texts left at a lock: writing now would drop every password but the ones typed.
    if (known->textsDropped)
        return {Write::Kind::fail, {}};
    const OwnerState* record = stateIfAny(owner);
    const QByteArray data = entriesJson(credentials, known->passwords, record ? record->texts : EntryTexts());
    // An item the program couldn't read is left as it is when no password would replace it.
    if (data == "[]")
        return {record && record->unreadable ? Write::Kind::nothing : Write::Kind::remove, {}};
    return {Write::Kind::store, data};
}

QByteArray LoginVault::details(const QByteArray& data) {
    QJsonArray entries = QJsonDocument::fromJson(data).array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries.at(i).toObject();
        entry.insert(QStringLiteral("password"), QString());
        entries.replace(i, entry);
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

void LoginVault::removed(const QUuid& owner) {
    OwnerState& record = state(owner);
    record.details = details("[]");
    record.labelled.reset();
    record.stored = false;
    record.held.reset();
    record.adopted = false;
    record.unreadable = false;
    record.known = Known();
}

std::optional<Vault::Failure> LoginVault::write(const QUuid& owner, const QString& ownerName,
                                                const QList<Credential>& credentials) {
    const Write write = toWrite(owner, credentials);
    switch (write.kind) {
    case Write::Kind::nothing:
        return std::nullopt;
    case Write::Kind::fail:
        return Vault::Failure::noKey;
    case Write::Kind::remove:
        // An item left in place (a locked keyring) still holds passwords: not shown as gone.
        if (!keyring().remove(service(), idText(owner)))
            return Vault::Failure::noKey;
        removed(owner);
        keptInKeyring(owner, write.data);
        return std::nullopt;
    case Write::Kind::store:
        break;
    }
    if (!keyring().storeChecked(service(), idText(owner), label(ownerName), write.data))
        return Vault::Failure::noKey;
    OwnerState& record = state(owner);
    record.details = details(write.data);
    record.relabelLater.reset();
    record.labelled = ownerName;
    record.name = ownerName;
    record.stored = true;
    record.unreadable = false;
    record.held = mark(write.data);
    record.adopted = false;
    keptInKeyring(owner, write.data);
    return std::nullopt;
}

void LoginVault::write(const QUuid& owner, const QString& ownerName, const QList<Credential>& credentials,
                       QObject* context, FailureAnswer done) {
    const Write write = toWrite(owner, credentials);
    const auto answer = [target = QPointer<QObject>(context), done](bool ok) {
        if (target)
            done(ok ? std::nullopt : std::optional(Vault::Failure::noKey));
    };
    switch (write.kind) {
    case Write::Kind::nothing:
        done(std::nullopt);
        return;
    case Write::Kind::fail:
        done(Vault::Failure::noKey);
        return;
    case Write::Kind::remove:
        keyring().removeLater(m_guard.get(), service(), idText(owner),
                              [this, owner, answer, declined = keyring().isUnlockDeclined()](bool ok) {
                                  noteWritten(owner, ok, declined);
                                  if (ok) {
                                      removed(owner);
                                      keptInKeyring(owner, "[]");
                                  }
                                  answer(ok);
                              });
        return;
    case Write::Kind::store:
        keyring().storeLater(m_guard.get(), service(), idText(owner), label(ownerName), write.data,
                             [this, owner, ownerName, answer, data = write.data,
                              declined = keyring().isUnlockDeclined()](bool ok) {
                                 noteWritten(owner, ok, declined);
                                 if (ok) {
                                     OwnerState& record = state(owner);
                                     record.details = details(data);
                                     record.relabelLater.reset();
                                     record.labelled = ownerName;
                                     record.stored = true;
                                     record.unreadable = false;
                                     record.held = mark(data);
                                     record.adopted = false;
                                     keptInKeyring(owner, data);
                                 }
                                 answer(ok);
                             });
        return;
    }
}

bool LoginVault::remove(const QUuid& owner) {
    const bool removed = keyring().remove(service(), idText(owner));
    forgetRead(owner, removed);
    return removed;
}

void LoginVault::noteWritten(const QUuid& owner, bool taken, bool declinedBefore) {
    OwnerState& record = state(owner);
    // An unlock turned down by this call (none was before it) kept the item locked. Any other
    // refusal says nothing of why: what an earlier one of the owner's said stands (a save sent
    // again to a keyring that declined is refused without asking) until a write is taken.
    if (taken)
        record.writeRefusal.reset();
    else if (!declinedBefore && keyring().isUnlockDeclined())
        record.writeRefusal = Refusal::locked;
}

void LoginVault::removeItem(const QUuid& owner, Answer done) {
    keyring().removeLater(
        m_guard.get(), service(), idText(owner),
        [this, owner, done = std::move(done), declined = keyring().isUnlockDeclined()](bool ok) {
            noteWritten(owner, ok, declined);
            forgetRead(owner, ok);
            done(ok);
        });
}

void LoginVault::remove(const QUuid& owner, const QString& ownerName, QObject* context, Answer done) {
    OwnerState& record = state(owner);
    record.purged = true;
    // At the keyring from here: named at the quit while it is out, and noted when it comes.
    record.removing = ownerName;
    record.removalSent = true;
    removeItem(owner, [this, owner, ownerName, out = start(owner), target = QPointer<QObject>(context),
                       done = std::move(done)](bool ok) {
        OwnerState& kept = state(owner);
        kept.removing.reset();
        kept.removalSent = false;
        if (ok) {
            kept.purged = false;
        } else {
            // Kept: named at the quit, noted for the next run (what it held as this run last saw
            // it, passwords left out), and tried again at the next chance.
            kept.leftBehind = ownerName;
            kept.stored = true;
            if (!kept.held && kept.details)
                kept.held = mark(*kept.details);
            keptUntilUnlocked(owner);
        }
        settle(owner);
        if (target)
            done(ok);
    });
}

void LoginVault::forgetRead(const QUuid& owner, bool removed) {
    if (OwnerState* record = stateIfAny(owner)) {
        // Gone: nothing of an earlier run is left in it to keep, nor anything to name, and a
        // refused text of its owner's is no one's to send any more.
        if (removed) {
            record->stored = false;
            record->held.reset();
            record->adopted = false;
            record->before = QSet<QString>();
            record->leftBehind.reset();
            for (OwnerState::Refused& refusal : record->refusals)
                SecretMemory::wipe(refusal.text);
            record->refusals.clear();
        }
        record->known.reset();
        record->denied = false;
        record->readRefusal.reset();
        settle(owner);
        touched(owner);
    }
}

void LoginVault::forget(const QUuid& owner) {
    askAgain();
    readAgain(owner);
}

void LoginVault::readAgain(const QUuid& owner) {
    OwnerState* record = stateIfAny(owner);
    if (!record)
        return;
    record->denied = false;
    record->missing = false;
    record->readRefusal.reset();
    record->known.reset();
    const bool reading = record->reading.has_value();
    settle(owner);
    touched(owner);
    // The read out may never answer (a quit dropped it, a prompt left open), or answer from
    // before the "Try again": whoever waits on it, a save among them, waits on a fresh one.
    if (reading)
        startRead(owner);
}

void LoginVault::watchKeyring() {
    keyring().watchUnlocks(m_guard.get(), [this] { readRefusedAgain(); });
    keyring().watchChanges(m_guard.get(), [this] { relearn(); });
}

void LoginVault::relearn() {
    QList<QUuid> denied;
    QList<QUuid> rechecked;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record) {
        if (record->reading) {
            if (!record->reading->fresh)
                record->reading->changeHeard = true;
        } else if (record->denied)
            denied.append(record.key());
        else if (!record->refusals.isEmpty() || record->leftBehind)
            rechecked.append(record.key());
    }
    for (const QUuid& owner : denied)
        readUnprompted(owner);
    for (const QUuid& owner : rechecked)
        recheck(owner);
}

void LoginVault::recheck(const QUuid& owner) {
    OwnerState& record = state(owner);
    // A call of the owner's out answers for the item itself; once they all have, it is looked at.
    if (!record.calls.isEmpty()) {
        record.recheck = true;
        return;
    }
    const int number = ++m_nextRead;
    record.reading.emplace().read = number;
    startedFresh(owner);
    keyring().findUnpromptedLater(
        m_guard.get(), service(), idText(owner), [this, owner, number](const Keyring::Found& found) {
            OwnerState* record = stateIfAny(owner);
            if (!record || !record->reading || record->reading->read != number)
                return;
            const Reading answered = *std::exchange(record->reading, std::nullopt);
            // What the keyring holds now, where it can say it without asking; not over a call made
            // meanwhile, which answers for itself.
            const bool said = found.outcome == Keyring::Outcome::found ||
                              (found.outcome == Keyring::Outcome::notFound && !found.mayBeHidden);
            std::optional<Passwords> read;
            if (!said || !record->calls.isEmpty() || record->denied) {
                record->recheck = record->recheck || !record->calls.isEmpty();
            } else if (record->leftBehind && (!m_reachable || !m_reachable(owner))) {
                // An item no one can reach: gone now, its removal was carried out after all.
                if (found.outcome == Keyring::Outcome::notFound) {
                    record->purged = false;
                    record->keptUntilUnlocked = false;
                    forgetRead(owner, true);
                }
            } else {
                record->known.reset();
                read = taken(owner, found);
                touched(owner);
            }
            if (!read)
                read = known(owner).value_or(std::nullopt);
            settle(owner);
            for (const PasswordsAnswer& answer : answered.answers)
                answer(read);
            // An unlock heard while it was out (GNOME Keyring tells one as its items changed, then
            // the collection): what a locked keyring refused goes to it now, as at any unlock.
            if (answered.unlockHeard) {
                if (const OwnerState* now = stateIfAny(owner); now && now->denied && !now->missing)
                    readUnprompted(owner);
                else
                    sendRefusedAgain(owner);
            }
            if (answered.changeHeard)
                relearn();
        });
}

void LoginVault::readRefusedAgain() {
    QList<QUuid> owners;
    QList<QUuid> refusing;
    QList<QUuid> kept;
    for (auto record = m_owners.begin(); record != m_owners.end(); ++record) {
        if (std::exchange(record->keptUntilUnlocked, false))
            kept.append(record.key());
        if (record->reading)
            record->reading->unlockHeard = true;
        else if (record->denied && !record->missing)
            owners.append(record.key());
        else if (!record->refusals.isEmpty())
            refusing.append(record.key());
    }
    for (const QUuid& owner : owners)
        readUnprompted(owner);
    // What the keyring refused while locked goes to it again: an unlock turned down stays so,
    // so nothing asks the user again for it.
    for (const QUuid& owner : refusing)
        sendRefusedAgain(owner);
    for (const QUuid& owner : kept)
        removeIfUnreachable(owner);
}

void LoginVault::keptUntilUnlocked(const QUuid& owner) {
    state(owner).keptUntilUnlocked = true;
    watchKeyring();
}

void LoginVault::startedFresh(const QUuid& owner) {
    state(owner).reading->fresh = true;
    QMetaObject::invokeMethod(
        m_guard.get(),
        [this, owner] {
            if (OwnerState* record = stateIfAny(owner); record && record->reading)
                record->reading->fresh = false;
        },
        Qt::QueuedConnection);
}

void LoginVault::readUnprompted(const QUuid& owner) {
    const int number = ++m_nextRead;
    state(owner).reading.emplace().read = number;
    startedFresh(owner);
    // Still refused while the read is out: nobody is asked to unlock for it.
    keyring().findUnpromptedLater(
        m_guard.get(), service(), idText(owner), [this, owner, number](const Keyring::Found& found) {
            OwnerState* record = stateIfAny(owner);
            // Tried again meanwhile: that read answers.
            if (!record || !record->reading || record->reading->read != number)
                return;
            if (found.outcome == Keyring::Outcome::refused) {
                // Still refused: said as the keyring is now (no keyring, its database locked or
                // none open). It may have looked before what was heard meanwhile: once more.
                const bool again =
                    (record->reading->unlockHeard && !found.missing) || record->reading->changeHeard;
                record->reading.reset();
                if (record->denied &&
                    (record->readRefusal != refusalOf(found) || record->missing != found.missing)) {
                    record->readRefusal = refusalOf(found);
                    record->missing = found.missing;
                    touched(owner);
                }
                settle(owner);
                if (again)
                    readUnprompted(owner);
                return;
            }
            record->denied = false;
            const std::optional<Passwords> read = taken(owner, found);
            const Reading answered = std::exchange(state(owner).reading, std::nullopt).value_or(Reading());
            settle(owner);
            for (const PasswordsAnswer& answer : answered.answers)
                answer(read);
            const auto watchers = m_readAgainWatchers;
            for (const auto& [context, done] : watchers)
                if (context)
                    done(owner);
            touched(owner);
            sendRefusedAgain(owner);
        });
}

void LoginVault::whenReadAgain(QObject* context, std::function<void(const QUuid&)> done) {
    m_readAgainWatchers.removeIf([](const auto& watcher) { return !watcher.first; });
    m_readAgainWatchers.append({QPointer<QObject>(context), std::move(done)});
}

void LoginVault::clearCache() {
    // Calls still out from before end nothing now, also those the records' readings hold.
    ++*m_alive;
    QHash<QUuid, OwnerState> gone = std::exchange(m_owners, {});
    // Refused texts leave no copy behind in memory.
    for (OwnerState& record : gone)
        for (OwnerState::Refused& refusal : record.refusals)
            SecretMemory::wipe(refusal.text);
    m_reachable = nullptr;
    m_kept = nullptr;
}

void LoginVault::setKeepsTexts(bool keeps) {
    m_keepsTexts = keeps;
    if (!keeps)
        dropPasswords();
}

void LoginVault::dropPasswords() {
    for (OwnerState& record : m_owners) {
        if (!record.known)
            continue;
        record.known->passwords.clear();
        record.known->textsDropped = true;
    }
}

QString LoginVault::loginText(const Credential& credential) {
    const QString kind = ::label(credential.kind);
    return credential.name.isEmpty() ? kind : kind + QStringLiteral(" – ") + credential.name;
}

QString LoginVault::loginText(const QList<Credential>& credentials, const QUuid& credential) {
    for (const Credential& each : credentials)
        if (each.id == credential)
            return loginText(each);
    return QString();
}

QByteArray LoginVault::entriesJson(const QList<Credential>& credentials, const Passwords& passwords,
                                   const EntryTexts& kept) {
    QList<QList<std::pair<const char*, QString>>> entries;
    const auto add = [&](const QString& id, const QString& password, const QList<QString>& texts) {
        const QString values[] = {texts.value(0), texts.value(1), texts.value(2),
                                  password,       texts.value(3), id};
        QList<std::pair<const char*, QString>> entry;
        for (int i = 0; i < 6; ++i)
            entry.append({loginVaultEntryKeys[i], values[i]});
        entries.append(entry);
    };
    QSet<QString> written;
    for (const Credential& credential : credentials) {
        const QString id = loginVaultIdText(credential.id);
        written.insert(id);
        const QString password = passwords.value(id);
        if (!password.isEmpty())
            add(id, password, {loginText(credential), credential.url, credential.username, credential.notes});
    }
    QList<QString> others;
    for (auto each = passwords.begin(); each != passwords.end(); ++each)
        if (!written.contains(each.key()) && kept.contains(each.key()) && !each.value().isEmpty())
            others.append(each.key());
    std::sort(others.begin(), others.end());
    for (const QString& id : others)
        add(id, passwords.value(id), kept.value(id));
    return Json::encodeTextObjects(entries);
}

LoginVault::EntryTexts LoginVault::entryTexts(const QByteArray& data) {
    EntryTexts texts;
    if (!readEntries(data))
        return texts;
    for (const QJsonValue& value : QJsonDocument::fromJson(data).array()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QLatin1String("id")).toString();
        const QUuid uuid(id);
        texts.insert(uuid.isNull() ? id : loginVaultIdText(uuid),
                     {entry.value(QLatin1String("login")).toString(),
                      entry.value(QLatin1String("address")).toString(),
                      entry.value(QLatin1String("username")).toString(),
                      entry.value(QLatin1String("notes")).toString()});
    }
    return texts;
}

LoginVault::Passwords LoginVault::mergedEntries(const QList<QByteArray>& copies) {
    Passwords merged;
    for (const QByteArray& copy : copies)
        merged.insert(readEntries(copy).value_or(Passwords()));
    return merged;
}

std::optional<LoginVault::Passwords> LoginVault::readEntries(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Passwords passwords;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject entry = value.toObject();
        for (const char* key : loginVaultEntryKeys)
            if (!entry.value(QLatin1String(key)).isString())
                return std::nullopt;
        const QString password = entry.value(QLatin1String("password")).toString();
        // A later entry with the same id wins; empty passwords are no passwords.
        const QString id = entry.value(QLatin1String("id")).toString();
        const QUuid uuid(id);
        if (!password.isEmpty())
            passwords.insert(uuid.isNull() ? id : loginVaultIdText(uuid), password);
    }
    return passwords;
}
