/*
 * Plays a system keyring out of a map, one mutex guarding the items, switches and counters. Apart
 * from readBack(), each call on an item first goes through pass(), which may wait on a hold, and
 * only then looks at the switches. A removal may wait a second time, in askRemoval(), for the
 * test's answer. Both waits let the mutex go, so the test can change state, release or answer
 * meanwhile, and both are woken through m_released. Watchers are told only once the mutex is free.
 */
#include "FakeKeyring.h"

#include <algorithm>
#include <utility>

FakeKeyring::~FakeKeyring() {
    Locker locker(m_mutex);
    // Clearing the hold ends the waits in pass(), and m_leaving those in askRemoval(). The wait
    // below lets the mutex go so that those calls can take it again and leave.
    m_held = false;
    m_leaving = true;
    m_released.notify_all();
    m_left.wait(locker, [this] { return m_waiting == 0 && m_asking == 0; });
}

FakeKeyring& FakeKeyring::operator=(const FakeKeyring& other) {
    if (this == &other)
        return *this;
    // One lock at a time, so two copies the other way round can't wait on each other.
    Contents contents;
    bool stopped = false;
    {
        std::lock_guard locker(other.m_mutex);
        contents = other.m_contents;
        stopped = other.m_stopped;
    }
    Locker locker(m_mutex);
    m_contents = std::move(contents);
    // The counts of calls waiting and asking stay this object's own: they stand for threads inside
    // it now, which still count themselves out.
    m_held = false;
    m_stopped = stopped;
    // A question open goes unanswered: a call waiting on it ends refused.
    m_questions.clear();
    m_answers.clear();
    m_released.notify_all();
    return *this;
}

const QMap<FakeKeyring::Key, FakeKeyring::Item> FakeKeyring::items() const {
    Locker locker(m_mutex);
    return m_contents.items;
}

void FakeKeyring::put(const Key& key, const Item& item) {
    Locker locker(m_mutex);
    m_contents.items.insert(key, item);
}

// Wakes no one: a held call reads the switches after pass(), so one set during the hold still
// decides its answer.
void FakeKeyring::setSwitch(bool Contents::*field, bool on) {
    Locker locker(m_mutex);
    m_contents.*field = on;
}

bool FakeKeyring::switchOn(bool Contents::*field) const {
    Locker locker(m_mutex);
    return m_contents.*field;
}

int FakeKeyring::count(int Contents::*field) const {
    Locker locker(m_mutex);
    return m_contents.*field;
}

void FakeKeyring::hold() {
    Locker locker(m_mutex);
    m_held = true;
}

void FakeKeyring::release() {
    Locker locker(m_mutex);
    m_held = false;
    m_released.notify_all();
}

// pass() counts a call in and out even with no hold on, but without letting the mutex go between,
// so only calls really waiting show here. Those waiting on a removal question are not among them.
int FakeKeyring::heldCalls() {
    Locker locker(m_mutex);
    return m_waiting;
}

void FakeKeyring::stopPrompting() {
    Locker locker(m_mutex);
    m_stopped = true;
    m_released.notify_all();
}

void FakeKeyring::endCallsWaiting() {
    Locker locker(m_mutex);
    if (m_waiting == 0 && m_asking == 0)
        return;
    // An unlock prompt given up counts as turned down; a question about a removal leaves the
    // collection as it was.
    if (m_waiting > 0) {
        m_contents.locked = true;
        m_contents.declined = true;
    }
    // Each woken call compares the stops counted now with those when it was asked, so one asked
    // after the stop goes on waiting.
    m_released.notify_all();
}

bool FakeKeyring::askRemoval(Locker& locker, const Key& key) {
    ++m_contents.removalQuestions;
    // Numbers are not used twice, even after a copy cleared the list, so a call still waiting
    // can't take a later question for its own.
    const int number = ++m_nextQuestion;
    m_questions.append({number, key, true});
    const auto open = [this, number] {
        return std::any_of(m_questions.begin(), m_questions.end(),
                           [number](const Question& question) { return question.number == number; });
    };
    // Ended as a held call is: by a stop of the user's since it was asked, the quit, or the fake
    // going.
    const quint64 asked = stopsWhenAsked();
    const auto over = [this, asked] { return m_stopped || m_leaving || stops() != asked; };
    ++m_asking;
    // One bound for the whole wait: a wake meant for another call doesn't start the two minutes
    // again.
    const auto bound = std::chrono::steady_clock::now() + questionLimit;
    while (open() && !over())
        if (m_released.wait_until(locker, bound) == std::cv_status::timeout)
            break;
    if (--m_asking == 0 && m_waiting == 0)
        m_left.notify_all();
    // Looked at again after the loop, so an answer that came just as the time ran out still
    // counts. A question cleared by a copy left no answer, and take() then gives false.
    if (!open())
        return m_answers.take(number);
    // The question stays in the list without its call, so that a later answerRemoval() still acts
    // on the item and knows to tell the watchers.
    for (Question& question : m_questions)
        if (question.number == number)
            question.callWaits = false;
    return false;
}

void FakeKeyring::answerRemoval(bool remove) {
    bool late = false;
    {
        Locker locker(m_mutex);
        if (m_questions.isEmpty())
            return;
        // The item is deleted here, not by the waiting call, so the answer works with or without
        // one. With questions 1 and 2 open and 1 given up, answering true twice deletes both
        // items: the first is announced, the second goes into m_answers for its call to take.
        const Question question = m_questions.takeFirst();
        if (remove)
            m_contents.items.remove(question.item);
        if (question.callWaits)
            m_answers.insert(question.number, remove);
        late = !question.callWaits;
        m_released.notify_all();
    }
    // Answered after the program stopped waiting, either way: only its watchers hear of it.
    if (late)
        announceChanged();
}

int FakeKeyring::openRemovalQuestions() const {
    Locker locker(m_mutex);
    return int(m_questions.size());
}

bool FakeKeyring::isAsking(const QString& service, const QString& account) const {
    Locker locker(m_mutex);
    // A question whose call still waits doesn't count: that call will bring the answer itself.
    return std::any_of(m_questions.begin(), m_questions.end(), [&](const Question& question) {
        return !question.callWaits && question.item == Key{service, account};
    });
}

void FakeKeyring::askAgain() {
    Locker locker(m_mutex);
    // The collection stays locked; only the memory of the refusal goes, and the spare one may be
    // asked once more.
    m_contents.declined = false;
    m_contents.spareMayAsk = true;
}

bool FakeKeyring::isUnlockDeclined() const {
    return switchOn(&Contents::declined);
}

void FakeKeyring::setRefuseReads(bool refuse, std::optional<Found::Refusal> why) {
    Locker locker(m_mutex);
    // Without `why`, the reason set before stands.
    m_contents.refuseReads = refuse;
    if (why)
        m_contents.readRefusal = *why;
}

void FakeKeyring::setItemDenied(const Key& key, bool denied) {
    Locker locker(m_mutex);
    if (denied)
        m_contents.deniedItems.insert(key);
    else
        m_contents.deniedItems.remove(key);
}

int FakeKeyring::findsOf(const Key& key) const {
    Locker locker(m_mutex);
    return m_contents.findsByItem.value(key);
}

bool FakeKeyring::promptingStopped() {
    Locker locker(m_mutex);
    return m_stopped;
}

bool FakeKeyring::pass(Locker& locker) {
    // As the system's keyring: once prompting stopped no call is made, and one already waiting
    // stays with its prompt.
    if (m_stopped) {
        m_passRefusal = Found::Refusal::failed;
        return false;
    }
    // endWait() counts the stop before it takes the lock to wake the calls held: a call that
    // looks under the lock either sees the stop or is woken by it.
    const quint64 asked = stopsWhenAsked();
    const auto over = [this, asked] { return m_stopped || stops() != asked; };
    bool givenUp = false;
    ++m_waiting;
    const auto deadline = std::chrono::steady_clock::now() + holdLimit;
    // A release or a stop that comes together with the timeout wins: the call is given up only if
    // it is still held then.
    while (m_held && !over() && !givenUp)
        givenUp = m_released.wait_until(locker, deadline) == std::cv_status::timeout && m_held && !over();
    if (--m_waiting == 0)
        m_left.notify_all();
    if (givenUp) {
        // As a prompt waited on up to its limit: turned down.
        m_contents.locked = true;
        m_contents.declined = true;
    }
    // A wait given up counts as an unlock turned down; one stopped at the quit as a failure.
    m_passRefusal = m_stopped ? Found::Refusal::failed : Found::Refusal::locked;
    // m_passRefusal is read by look() under this same lock, before another call can overwrite it.
    return !over() && !givenUp;
}

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    // Counted before the wait, so a held read already shows in finds(); stores, removals and
    // relabels count only once their wait is over.
    ++m_contents.finds;
    ++m_contents.findsByItem[{service, account}];
    return look(locker, service, account, true);
}

Keyring::Found FakeKeyring::findHidden(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    ++m_contents.finds;
    ++m_contents.findsByItem[{service, account}];
    return look(locker, service, account, true, true);
}

Keyring::Found FakeKeyring::findUnprompted(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    ++m_contents.unpromptedFinds;
    ++m_contents.findsByItem[{service, account}];
    return look(locker, service, account, false);
}

void FakeKeyring::unlockElsewhere() {
    {
        Locker locker(m_mutex);
        m_contents.locked = false;
    }
    // Told after the lock is let go: the mutex is not recursive, so a watcher reading the keyring
    // on this thread would wait on itself.
    announceUnlocked();
}

void FakeKeyring::announceUnlocked() {
    Keyring::announceUnlocked();
    announceChanged();
}

Keyring::Found FakeKeyring::foundItem(const Item& item) {
    // A single item leaves `copies` empty. With older copies A and B and data C, `copies` is A, B,
    // C and `data` is C.
    if (item.olderCopies.isEmpty())
        return {Outcome::found, item.data};
    Found found{Outcome::found, item.data};
    found.copies = item.olderCopies + QList<QByteArray>{item.data};
    return found;
}

void FakeKeyring::setRefusalReason(Refusal why) {
    Locker locker(m_mutex);
    m_contents.readRefusal = why;
}

void FakeKeyring::lockSpareCollection(bool opensWhenAsked, const QList<Key>& hidden) {
    Locker locker(m_mutex);
    m_contents.spareLocked = true;
    m_contents.spareOpensWhenAsked = opensWhenAsked;
    m_contents.spareMayAsk = false;
    m_contents.spareHidden = hidden;
}

Keyring::Found FakeKeyring::look(Locker& locker, const QString& service, const QString& account,
                                 bool prompted, bool hiddenToo) {
    const bool answered = pass(locker);
    const auto refused = [](Found::Refusal why, bool missing = false) {
        Found found{Outcome::refused, {}, missing};
        found.refusal = why;
        return found;
    };
    if (!answered)
        return refused(m_passRefusal);
    // The order of the checks decides the answer: no keyring comes before refused reads, and an
    // absent item before the lock, so a locked collection still says not found for what it doesn't
    // hold.
    if (m_contents.missing)
        return refused(Found::Refusal::failed, true);
    if (m_contents.refuseReads)
        return refused(m_contents.readRefusal);
    // As the Secret Service does: beside the open default collection, a spare one is asked only
    // for a record that must know it is absent.
    if (m_contents.spareLocked && prompted && hiddenToo && std::exchange(m_contents.spareMayAsk, false)) {
        // The exchange stands last in the condition, so the one permission is spent only when the
        // spare collection really is asked. A second findHidden() without askAgain() between them
        // leaves sparePrompts at 1.
        ++m_contents.sparePrompts;
        m_contents.spareLocked = !m_contents.spareOpensWhenAsked;
    }
    // Worked out after the prompt above: a spare collection that just opened hides nothing, and
    // its items are found in this same read.
    const bool hidden = m_contents.spareLocked && m_contents.spareHidden.contains(Key{service, account});
    const auto item = hidden ? m_contents.items.constEnd() : m_contents.items.constFind({service, account});
    if (item == m_contents.items.constEnd() && m_contents.spareLocked) {
        Found none{Outcome::notFound, {}};
        none.mayBeHidden = true;
        return none;
    }
    if (item == m_contents.items.constEnd())
        return {Outcome::notFound, {}};
    if (m_contents.locked) {
        m_contents.declined = true;
        return refused(Found::Refusal::locked);
    }
    if (m_contents.deniedItems.contains({service, account}))
        return refused(Found::Refusal::denied);
    return foundItem(*item);
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.stores;
    // Only a call that got through marks the unlock declined here; one given up or stopped had
    // that settled where its wait ended.
    if (m_contents.locked && answered)
        m_contents.declined = true;
    if (m_contents.refuseWrites || m_contents.locked || m_contents.missing || !answered)
        return false;
    // Dropped or altered, the store still answers true, and only reading the item again shows the
    // difference. A store replaces the whole item, so its older copies go too.
    if (!m_contents.dropsWrites)
        m_contents.items.insert({service, account},
                                {label, m_contents.altersWrites ? QByteArray("[]") : data});
    return true;
}

Keyring::Found FakeKeyring::readBack(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const auto item = m_contents.items.constFind({service, account});
    if (item == m_contents.items.constEnd())
        return {Outcome::notFound, {}};
    return foundItem(*item);
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.removes;
    if (m_contents.refuseWrites || m_contents.missing || !answered)
        return false;
    const bool there = m_contents.items.contains({service, account});
    // Removing what isn't there succeeds even when locked, and declines no unlock.
    if (m_contents.locked) {
        if (there)
            m_contents.declined = true;
        return !there;
    }
    // Tested before the question, so with both switches on the removal is refused and nothing is
    // asked.
    if (m_contents.declinesRemovals && there)
        return false;
    if (m_contents.asksBeforeRemovals && there)
        return askRemoval(locker, {service, account});
    m_contents.items.remove({service, account});
    return true;
}

std::optional<QString> FakeKeyring::label(const QString& service, const QString& account) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.finds;
    // Looked up after pass(), which lets the mutex go while held: an iterator taken before could
    // point at an item removed since. A locked collection still gives its labels.
    const auto item = m_contents.items.constFind({service, account});
    if (m_contents.refuseReads || m_contents.missing || !answered || item == m_contents.items.constEnd())
        return std::nullopt;
    return item->label;
}

bool FakeKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    Locker locker(m_mutex);
    const bool answered = pass(locker);
    ++m_contents.relabels;
    // The non-const find() detaches the map, so a copy a test took with items() keeps the old
    // label.
    const auto item = m_contents.items.find({service, account});
    if (m_contents.refuseWrites || m_contents.locked || m_contents.missing || !answered ||
        item == m_contents.items.end())
        return false;
    item->label = label;
    return true;
}
