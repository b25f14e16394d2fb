#pragma once

#include "security/core/Keyring.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// A keyring in memory for tests and rules: items by service and account, with switches that make
// it refuse reads or writes and counters of the calls made. Calls come from the keyring lane's
// thread; held, a call waits there as on an unlock prompt left open: until released, the user
// stops waiting (endWait(), which ends every call asked before it, the collection then counting as
// locked when one was waiting), prompting stops, or holdLimit passes (the prompt given up).
class FakeKeyring : public Keyring {
public:
    struct Item {
        QString label;
        QByteArray data;
        // Older copies beside it, as find() says them: `data` is then the last of them.
        QList<QByteArray> olderCopies = {};
    };
    using Key = QPair<QString, QString>; // service, account
    using Refusal = Found::Refusal;

    FakeKeyring() = default;
    // Lets the calls held go and waits for them to leave: a call never waits on a condition
    // destroyed under it.
    ~FakeKeyring() override;
    // Copies the items, switches and counters; a copy is never held.
    FakeKeyring(const FakeKeyring& other) { *this = other; }
    FakeKeyring& operator=(const FakeKeyring& other);

    Found find(const QString& service, const QString& account) override;
    // As find(), counted apart: the reads made without a prompt.
    Found findUnprompted(const QString& service, const QString& account) override;
    Found findHidden(const QString& service, const QString& account) override;
    bool store(const QString& service, const QString& account, const QString& label,
               const QByteArray& data) override;
    bool remove(const QString& service, const QString& account) override;
    std::optional<QString> label(const QString& service, const QString& account) override;
    bool relabel(const QString& service, const QString& account, const QString& label) override;
    // As the Secret Service adapter: held calls end refused at once (their prompt left open), and
    // every later call is refused without waiting.
    void stopPrompting() override;
    bool promptingStopped();

    // A call refused by the locked collection turned its unlock down: so it stays until asked again
    // (and the spare collection may be asked to unlock at the next findHidden()).
    void askAgain() override;
    bool isUnlockDeclined() const override;

    // The user unlocks the collection in the keyring's own app: it is open from now on, and the
    // keyring says so to its watchers. announceUnlocked() alone says it of another collection (or
    // of a keyring starting).
    void unlockElsewhere();
    // As the Secret Service adapter: what may be an unlock is a change too, told to both kinds of
    // watchers.
    void announceUnlocked();
    using Keyring::announceChanged;

    // Calls made from now wait until release(), for holdLimit at most.
    void hold();
    void release();
    // How many calls are waiting on hold now.
    int heldCalls();

    // The state below is reached only under the lock the calls take, so a test may change it while
    // a call runs on the keyring lane.
    // The items as they are now: a copy, which later calls leave alone (const, so that an insert
    // meant for the keyring doesn't compile).
    const QMap<Key, Item> items() const;
    // Adds the item or replaces it, counted as no call.
    void put(const Key& key, const Item& item);

    // Every read refused, saying `why` (failed unless set here or by setRefusalReason()).
    void setRefuseReads(bool refuse, std::optional<Found::Refusal> why = {});
    // The item's own access turned down (KeePassXC's access request): its reads are refused as
    // denied, the rest of the keyring answers as before.
    void setItemDenied(const Key& key, bool denied);
    // The keyring's question before a delete turned down (KeePassXC's "Delete entry?" closed):
    // remove() keeps the item and answers false.
    void setDeclinesRemovals(bool declines) { setSwitch(&Contents::declinesRemovals, declines); }
    void setRefuseWrites(bool refuse) { setSwitch(&Contents::refuseWrites, refuse); }
    // A locked collection whose unlock prompt is dismissed: its items are there but can't be read,
    // replaced or removed; an absent item still reads as not found.
    void setLocked(bool locked) { setSwitch(&Contents::locked, locked); }
    // No keyring at all: every call is refused, and a read's answer says so.
    void setMissing(bool missing) { setSwitch(&Contents::missing, missing); }
    bool missing() const { return switchOn(&Contents::missing); }
    // Reads refused by setRefuseReads() give `why` as their reason.
    void setRefusalReason(Refusal why);
    // A spare collection, locked, beside the open default one, as GNOME Keyring leaves a second
    // keyring: it lists nothing, so what isn't in the open one (and the items `hidden` keeps
    // there) reads as not found that may be hidden. It is asked to unlock only by findHidden()
    // after askAgain(), once; it opens then when `opensWhenAsked`.
    void lockSpareCollection(bool opensWhenAsked, const QList<Key>& hidden = {});
    // How many times the spare collection was asked to unlock.
    int spareUnlockPrompts() const { return count(&Contents::sparePrompts); }

    // KeePassXC's "Delete entry?" before each removal of an item that is there (no recycle bin):
    // the call waits for the user's answer (answerRemoval()). The user stopping the wait or the
    // quit ends it refused, its question left open and the collection open: answered later, the
    // question still deletes the item or keeps it, and the keyring tells its watchers either way.
    // A call waits on its question for questionLimit at most, as on the wait's bound.
    void setAsksBeforeRemovals(bool asks) { setSwitch(&Contents::asksBeforeRemovals, asks); }
    static constexpr std::chrono::milliseconds questionLimit = std::chrono::minutes(2);
    // The user answers the oldest question open: Delete when `remove`, else Cancel.
    void answerRemoval(bool remove);
    // The removal questions asked so far, and those open now.
    int removalQuestions() const { return count(&Contents::removalQuestions); }
    int openRemovalQuestions() const;
    bool isAsking(const QString& service, const QString& account) const override;

    // Answers every store as taken and keeps nothing (KeePassXC with its database locked).
    void setDropsWrites(bool drops) { setSwitch(&Contents::dropsWrites, drops); }
    // Answers every store as taken and keeps other bytes than those written (an empty list).
    void setAltersWrites(bool alters) { setSwitch(&Contents::altersWrites, alters); }

    // The calls made so far; label() counts among the finds.
    int finds() const { return count(&Contents::finds); }
    // The reads of one item, with or without a prompt.
    int findsOf(const Key& key) const;
    int unpromptedFinds() const { return count(&Contents::unpromptedFinds); }
    int stores() const { return count(&Contents::stores); }
    int removes() const { return count(&Contents::removes); }
    int relabels() const { return count(&Contents::relabels); }

    // Bounded as a prompt's wait is, below a test function's limit: a hold a test forgets fails the
    // test by its refusal, rather than holding the test to its end.
    static constexpr std::chrono::milliseconds holdLimit = std::chrono::minutes(2);

protected:
    // Held calls asked before the stop end refused, and the collection counts as locked.
    void endCallsWaiting() override;
    // The item's bytes as kept, whatever a read would be let see; not counted among the finds.
    Found readBack(const QString& service, const QString& account) override;

private:
    using Locker = std::unique_lock<std::mutex>;
    // Waits while held; returns with m_mutex locked by `locker`.
    // False when the wait was ended (endWait(), stopPrompting(), holdLimit), the user stopped
    // waiting since the call was asked, or prompting had stopped: the call is then refused.
    bool pass(Locker& locker);
    // A read, with m_mutex locked by `locker`.
    Found look(Locker& locker, const QString& service, const QString& account, bool prompted,
               bool hiddenToo = false);

    // What a copy takes: the items, the switches and the counters.
    struct Contents {
        bool refuseReads = false;
        bool refuseWrites = false;
        bool locked = false;
        bool missing = false;
        bool dropsWrites = false;
        bool altersWrites = false;
        bool declinesRemovals = false;
        bool declined = false;
        Found::Refusal readRefusal = Found::Refusal::failed;
        QSet<Key> deniedItems;
        QHash<Key, int> findsByItem;
        int finds = 0;
        int unpromptedFinds = 0;
        int stores = 0;
        int removes = 0;
        int relabels = 0;
        bool asksBeforeRemovals = false;
        int removalQuestions = 0;
        QMap<Key, Item> items;
        bool spareLocked = false;
        bool spareOpensWhenAsked = false;
        bool spareMayAsk = false;
        int sparePrompts = 0;
        QList<Key> spareHidden;
    };
    // An item's bytes as find() says them.
    static Found foundItem(const Item& item);
    void setSwitch(bool Contents::*field, bool on);
    bool switchOn(bool Contents::*field) const;
    int count(int Contents::*field) const;

    // The standard library's, not Qt's: a thread checker follows its waits (QWaitCondition lets
    // go of a QMutex inside Qt, where it sees nothing, and then reports the state under it).
    mutable std::mutex m_mutex;
    Contents m_contents;
    std::condition_variable m_released;
    std::condition_variable m_left;
    bool m_held = false;
    bool m_stopped = false;
    int m_waiting = 0;
    // The fake goes: a question still open is answered by no one.
    bool m_leaving = false;
    // The removal questions open, oldest first: the item each is about, and whether its call
    // still waits for the answer (else the program stopped waiting and left it open).
    struct Question {
        int number = 0;
        Key item;
        bool callWaits = true;
    };
    QList<Question> m_questions;
    // The answers given to questions whose call still waited, by number.
    QHash<int, bool> m_answers;
    int m_nextQuestion = 0;
    int m_asking = 0;
    // A removal asked about, with m_mutex locked by `locker`: true once deleted.
    bool askRemoval(Locker& locker, const Key& key);
    // Why the last call that didn't pass was refused.
    Found::Refusal m_passRefusal = Found::Refusal::failed;
};

// A keyring that asks before each removal while it lives, and whose questions still open are
// turned down however the test ends, so no call waits on one afterwards.
struct AskingKeyring {
    FakeKeyring& keyring;
    explicit AskingKeyring(FakeKeyring& asking) : keyring(asking) { keyring.setAsksBeforeRemovals(true); }
    ~AskingKeyring() {
        keyring.setAsksBeforeRemovals(false);
        while (keyring.openRemovalQuestions() > 0)
            keyring.answerRemoval(false);
    }
};

// Lets a held keyring go on however the test ends, so nothing waits on it afterwards.
struct HeldKeyring {
    FakeKeyring& keyring;
    explicit HeldKeyring(FakeKeyring& held) : keyring(held) { keyring.hold(); }
    ~HeldKeyring() { keyring.release(); }
};
