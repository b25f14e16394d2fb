#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

class QObject;

// The computer's keyring, one item per service and account. Every call is synchronous and may
// wait while the keyring asks the user (the ...Later calls don't); a failure never falls back to storing
// anything elsewhere.
class Keyring {
public:
    virtual ~Keyring() = default;

    enum class Outcome {
        found,
        notFound,
        // The keyring said no, was locked and stayed so (its unlock turned down now or before),
        // or isn't there at all.
        refused,
    };
    struct Found {
        Outcome outcome = Outcome::notFound;
        QByteArray data;
        // Refused because there is no keyring at all (no Secret Service on the bus, or no bus):
        // nobody was asked, and only starting a keyring can help.
        bool missing = false;
        // When the keyring holds more than one copy of the item (left by another tool or an older
        // run, or in another collection): every copy it could read, the one changed longest ago
        // first; `data` is the last. A caller that knows the format merges them, and
        // storeChecked() of the merge removes them once it reads back.
        QList<QByteArray> copies = {};
        // Not found where the keyring lets a search see, while a locked collection that lists
        // nothing (a spare keyring, another database) may hold it. A login takes it as not found
        // (a copy found there later is merged); a record that must know it is absent can't.
        bool mayBeHidden = false;
        // Why a refusal came, for the words the user is told (not for what is done: any refusal
        // fails closed). Last, so the fields before it can still be given in order.
        enum class Refusal {
            // A collection that may hold it stayed locked: its unlock turned down, now or before,
            // not asked for (a read without a prompt), or the wait for it given up.
            locked,
            // Its collection is open but the keyring wouldn't give it to the program (KeePassXC's
            // access request turned down).
            denied,
            // The keyring runs but has nothing open or to unlock (KeePassXC with no database).
            nothingOpen,
            // Any other failure: the keyring went away mid-call, an error, no answer in time.
            failed,
            // Its collection is open but the keyring gives it only once the user allows the
            // program, and the user hasn't said (KeePassXC's access request not shown, as the read
            // didn't prompt, or the wait for it given up). Nothing was turned down; a read that may
            // prompt asks.
            unasked,
            // Whoever refused didn't say why.
            unsaid,
        };
        Refusal refusal = Refusal::unsaid;
    };

    virtual Found find(const QString& service, const QString& account) = 0;
    // find() that never asks the user: what stays locked is refused, and a turned-down unlock
    // stays so. A re-read the user didn't ask for uses it.
    virtual Found findUnprompted(const QString& service, const QString& account) {
        return find(service, account);
    }
    // find() that, with nothing found where the keyring lets a search see, also asks to unlock
    // the locked collections that may hide the item, the default one open or not (one prompt).
    // For a record that must know it is absent, when the user asks for it.
    virtual Found findHidden(const QString& service, const QString& account) {
        return find(service, account);
    }
    // Replaces the item's data and label, or adds the item. True when the keyring took it.
    virtual bool store(const QString& service, const QString& account, const QString& label,
                       const QByteArray& data) = 0;
    // True when no such item is left.
    virtual bool remove(const QString& service, const QString& account) = 0;
    // The item's label; none when there is no item, it has no label or the keyring refused.
    virtual std::optional<QString> label(const QString& service, const QString& account) = 0;
    // Gives the item a new label and leaves its data alone, so no secret is read for it. True when
    // the keyring took it; false when there is no item or the keyring refused (a locked item).
    virtual bool relabel(const QString& service, const QString& account, const QString& label) = 0;
    // store(), then the item read back: true only when the keyring holds `data` now (a keyring
    // may answer a write as taken and keep nothing, as a locked KeePassXC database does). Then
    // the other copies the last find() on this thread read of the item go: `data` holds them.
    bool storeChecked(const QString& service, const QString& account, const QString& label,
                      const QByteArray& data);
    // The quit's last second has passed: no call reaches the keyring from now on, so none raises a
    // prompt. One already waiting on a prompt ends refused, the prompt left open: no keyring takes
    // the withdrawal of one shown safely (GNOME Keyring's daemon aborts; KeePassXC exits when its
    // dialog is answered later).
    virtual void stopPrompting() {}
    // Once the user turned an unlock prompt down, later calls that need what it would have
    // unlocked are refused without asking again (a save is one prompt, not one per call, and a
    // dismissed dialog doesn't come straight back); what is open reads and saves as before. The
    // user asking to try again lets the next call ask.
    virtual void askAgain() {}
    // An unlock prompt was turned down and nobody asked again since: what it was for stays locked.
    virtual bool isUnlockDeclined() const { return false; }
    // Whether the keyring's own question about a write or removal of the item, one the program
    // stopped waiting for (the user, the wait's bound or the quit ended the wait), may still be
    // open: the keyring may yet carry it out, so sending it again would ask the same question
    // twice. Ends once the keyring is heard to answer it, either way, or the keyring that asked
    // leaves the bus, the question gone with it (the change watchers hear both), or a later write
    // or removal of the item is answered. Any thread.
    virtual bool isAsking(const QString& /*service*/, const QString& /*account*/) const { return false; }
    // The user stops waiting for the keyring: every call asked before now ends refused, as if its
    // prompt were turned down, whether it has begun (a call waiting on a prompt) or is still queued
    // on the keyring's lane behind another; calls after it don't ask again for what was turned
    // down until the user asks to try again. The prompt itself is never withdrawn (GNOME Keyring's
    // daemon aborts then; KeePassXC leaves its dialog on screen and exits when it is answered):
    // left to the user, it is followed, and answered later, either way, it is told to the watchers
    // (an unlock allowed to the unlock watchers, anything else to the change watchers). Any thread.
    void endWait();

    // The calls above, run off the window's thread (one at a time, in order); the answer comes
    // as a queued call to `context`, dropped when the context is gone or the program quits. The
    // screens and services use these; the calls above block. A found item's data is a secret in
    // memory from then on: core dumps go off.
    void findLater(QObject* context, const QString& service, const QString& account,
                   std::function<void(Found)> done);
    // Answers findUnprompted().
    void findUnpromptedLater(QObject* context, const QString& service, const QString& account,
                             std::function<void(Found)> done);
    // Answers findHidden().
    void findHiddenLater(QObject* context, const QString& service, const QString& account,
                         std::function<void(Found)> done);
    // Answers storeChecked().
    void storeLater(QObject* context, const QString& service, const QString& account, const QString& label,
                    const QByteArray& data, std::function<void(bool)> done);
    void removeLater(QObject* context, const QString& service, const QString& account,
                     std::function<void(bool)> done);
    void relabelLater(QObject* context, const QString& service, const QString& account, const QString& label,
                      std::function<void(bool)> done);

    // The keyring the program's services use: the Secret Service unless replaced (tests put a
    // keyring in memory here so that nothing reaches the user's keyring).
    static Keyring& system();
    static void setSystem(Keyring* keyring);

    // Calls `unlocked` on the window's thread each time a collection of the keyring may have been
    // unlocked outside the program (the user's keyring app, another program's prompt), until
    // `context` goes. One call per context: watching again replaces it. Window's thread only.
    void watchUnlocks(QObject* context, std::function<void()> unlocked);
    // Calls `changed` on the window's thread each time the keyring's state is heard to change: a
    // keyring coming onto or leaving the bus, a collection created, deleted, changed, locked or
    // unlocked, an item created, deleted or changed in any collection (the program's own writes
    // among them), or a question the program stopped waiting for answered later, either way.
    // Whoever hears it reads again without a prompt. Until `context` goes; one call per context:
    // watching again replaces it. Window's thread only.
    void watchChanges(QObject* context, std::function<void()> changed);

protected:
    // endWait() has counted the stop: the calls of this keyring's that wait now end (a call
    // asked before the stop and not waiting yet ends as it looks at stopsWhenAsked()). Any thread.
    virtual void endCallsWaiting() {}
    // The user's stops so far, and how many there were when the call running on this thread was
    // asked: a call asked before the latest stop is over. A call made on the lane by the ...Later
    // calls was asked when they were called; any other call is asked as it begins.
    quint64 stops() const { return m_stops; }
    quint64 stopsWhenAsked() const;

    // Tells the unlock watchers that a collection may have been unlocked (window's thread).
    void announceUnlocked();
    // Tells the change watchers that the keyring's state changed (window's thread).
    void announceChanged();
    // The first watcher came: the keyring starts listening for unlocks and changes.
    virtual void startWatching() {}
    // The item as the keyring holds it, read after a store to compare with what was written.
    virtual Found readBack(const QString& service, const QString& account);
    // After a write read back: removes the other copies the last find() read of the item.
    virtual void dropOtherCopies(const QString&, const QString&) {}

private:
    enum class Looking { prompted, unprompted, hiddenToo };
    // Runs `call` on the keyring's lane as asked now: ended before it begins (`ended` its answer)
    // when the user stops waiting meanwhile.
    template <class Result>
    void runOnLane(QObject* context, std::function<Result()> call, Result ended,
                   std::function<void(Result)> done);
    void findOn(QObject* context, const QString& service, const QString& account, Looking looking,
                std::function<void(Found)> done);
    using Watchers = QList<std::pair<QPointer<QObject>, std::function<void()>>>;
    void watch(Watchers& watchers, QObject* context, std::function<void()> heard);
    static void announce(const Watchers& watchers);
    Watchers m_watchers;
    Watchers m_changeWatchers;
    bool m_watching = false;
    std::atomic<quint64> m_stops = 0;
};
