#pragma once

#include "security/core/Keyring.h"

#include <functional>
#include <memory>

class SecretServiceWatch;

// The keyring through libsecret on the session's Secret Service (GNOME Keyring, KeePassXC, KDE
// Wallet). Items carry the attributes "service" and "account" and the label given to store(), and
// are found in any collection; a text secret is one line with no backslash escape in it, as a
// keyring kept as a text file reads it back (store() refuses any other). A
// keyring daemon that went and came back (restarted) is reached again at the next call. A locked
// collection that opens without a prompt (a keyring with no password after the daemon's start) is
// opened before anything is judged hidden in it, and an unlock a call gets itself is told to the
// watchers as one made outside. A locked collection that lists no items (a locked KeePassXC
// database, an empty spare keyring) is never searched: a search can't see into it, and KeePassXC never
// answers one once its own unlock dialog is closed; a keyring with no collection at all isn't searched
// either. A prompt (an unlock, a removal or a creation the keyring asks about) is waited on for at most
// promptWaitLimit(), and less when the user stops waiting (endWait()), the collection is unlocked elsewhere
// meanwhile, or what it was for goes; one given up is never withdrawn, but left to the user and followed
// until it completes.
class SecretKeyring : public Keyring {
public:
    SecretKeyring();
    ~SecretKeyring() override;
    Found find(const QString& service, const QString& account) override;
    Found findUnprompted(const QString& service, const QString& account) override;
    Found findHidden(const QString& service, const QString& account) override;
    std::optional<QString> label(const QString& service, const QString& account) override;
    bool store(const QString& service, const QString& account, const QString& label,
               const QByteArray& data) override;
    bool remove(const QString& service, const QString& account) override;
    bool isAsking(const QString& service, const QString& account) const override;
    bool relabel(const QString& service, const QString& account, const QString& label) override;
    // Later calls are refused at once, without asking the keyring; one already waiting on a
    // prompt is left to it.
    void stopPrompting() override;
    void askAgain() override;
    bool isUnlockDeclined() const override;

    // How long a call waits on an unlock prompt the keyring doesn't complete (KeePassXC's dialog
    // closed by its title bar's button) before it ends refused: some minutes, for a password
    // being typed. Tests shorten it.
    static int promptWaitLimit();
    static void setPromptWaitLimit(int milliseconds);

protected:
    // The item store() wrote, by its path.
    Found readBack(const QString& service, const QString& account) override;
    void dropOtherCopies(const QString& service, const QString& account) override;
    // Hears the Secret Service tell of its collections changing on the session bus.
    void startWatching() override;
    void endCallsWaiting() override;

private:
    bool storeAsked(const QString& service, const QString& account, const QString& label,
                    const QByteArray& data);
    bool removeAsked(const QString& service, const QString& account);
    // Tells the watchers, on the window's thread, of an unlock a call got itself (a keyring with no
    // password opened without a prompt, a prompt answered), as one heard from outside is. Any
    // thread, and after the keyring has gone (then nothing is told).
    std::function<void()> announcing();
    // Tells the change watchers of a question the keyring's user answered after the call stopped
    // waiting for it (a removal allowed or cancelled late), as announcing() does.
    std::function<void()> announcingChange();
    // Whether the user stopped waiting since the call on this thread was asked.
    std::function<bool()> endedSinceAsked() const;

    // Made on the window's thread by the first watcher; the calls post to it from the keyring's,
    // through m_telling.
    struct Telling;
    std::shared_ptr<Telling> m_telling;
    std::unique_ptr<SecretServiceWatch> m_watch;
};
