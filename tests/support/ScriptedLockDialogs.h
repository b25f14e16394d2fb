#pragma once

#include "Answered.h"
#include "FakeKeyring.h"
#include "security/core/AdminLock.h"

#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the admin lock's questions from a script and notes what each one said:
// "unlock: <info>", "new: <title> / <info>", "login: <reason>", "notice: <title> / <info>".
// An empty script answers "Cancel".
class ScriptedLockDialogs : public AdminLockDialogs {
public:
    QList<UnlockAnswer> unlockAnswers;
    QList<std::optional<NewPassword>> newPasswords;
    QList<std::optional<QString>> loginPasswords;
    QStringList asked;
    // The titles shown busy while a password was hashed, and whether the window's thread went on
    // meanwhile (a timer started with the busy alert fired before it closed).
    QStringList worked;
    bool eventsWhileWorking = false;
    // Runs as the new-password dialog answers (another program writing the keyring meanwhile).
    std::function<void()> whileAskingNew;
    // Runs as the unlock dialog answers.
    std::function<void()> whileAskingUnlock;

    UnlockAnswer askAdminPassword(const QString& info) override {
        asked << QStringLiteral("unlock: ") + info;
        if (whileAskingUnlock)
            whileAskingUnlock();
        return unlockAnswers.isEmpty() ? UnlockAnswer{} : unlockAnswers.takeFirst();
    }
    std::optional<NewPassword> askNewPassword(const QString& title, const QString& message) override {
        asked << QStringLiteral("new: ") + title + QStringLiteral(" / ") + message;
        if (whileAskingNew)
            whileAskingNew();
        return newPasswords.isEmpty() ? std::nullopt : newPasswords.takeFirst();
    }
    std::optional<QString> askLoginPassword(const QString& reason) override {
        asked << QStringLiteral("login: ") + reason;
        return loginPasswords.isEmpty() ? std::nullopt : loginPasswords.takeFirst();
    }
    void notice(const QString& title, const QString& info) override {
        asked << QStringLiteral("notice: ") + title + QStringLiteral(" / ") + info;
    }
    void working(const QString& title) override {
        worked << title;
        m_tick = std::make_unique<QTimer>();
        m_tick->setSingleShot(true);
        QObject::connect(m_tick.get(), &QTimer::timeout, [this] { eventsWhileWorking = true; });
        m_tick->start(0);
    }
    void doneWorking() override { m_tick.reset(); }

private:
    std::unique_ptr<QTimer> m_tick;
};

// A lock on a keyring in memory, answering through a script, under a keyring service of the
// test's own while it lives.
struct ScriptedLock {
    ScriptedLock() { qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault"); }
    ~ScriptedLock() {
        // Nothing still out on this keyring when it goes.
        Answered::settle();
        qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE");
    }
    FakeKeyring keyring;
    ScriptedLockDialogs dialogs;
    AdminLock lock{keyring, dialogs};
};
