#pragma once

#include "security/core/AdminLock.h"
#include "security/core/FakeKeyring.h"

#include <QList>
#include <QStringList>

// Answers the admin lock's questions from a script and notes what each one said:
// "unlock: <info>", "new: <title> / <info>", "login: <reason>", "notice: <title> / <info>".
// An empty script answers "Cancel".
class ScriptedLockDialogs : public AdminLockDialogs {
public:
    QList<UnlockAnswer> unlockAnswers;
    QList<std::optional<NewPassword>> newPasswords;
    QList<std::optional<QString>> loginPasswords;
    QStringList asked;

    UnlockAnswer askAdminPassword(const QString& info) override {
        asked << QStringLiteral("unlock: ") + info;
        return unlockAnswers.isEmpty() ? UnlockAnswer{} : unlockAnswers.takeFirst();
    }
    std::optional<NewPassword> askNewPassword(const QString& title, const QString& message) override {
        asked << QStringLiteral("new: ") + title + QStringLiteral(" / ") + message;
        return newPasswords.isEmpty() ? std::nullopt : newPasswords.takeFirst();
    }
    std::optional<QString> askLoginPassword(const QString& reason) override {
        asked << QStringLiteral("login: ") + reason;
        return loginPasswords.isEmpty() ? std::nullopt : loginPasswords.takeFirst();
    }
    void notice(const QString& title, const QString& info) override {
        asked << QStringLiteral("notice: ") + title + QStringLiteral(" / ") + info;
    }
};

// A lock on a keyring in memory, answering through a script, under a keyring service of the
// test's own while it lives.
struct ScriptedLock {
    ScriptedLock() { qputenv("BRINDLEPAD_KEYCHAIN_SERVICE", "test-vault"); }
    ~ScriptedLock() { qunsetenv("BRINDLEPAD_KEYCHAIN_SERVICE"); }
    FakeKeyring keyring;
    ScriptedLockDialogs dialogs;
    AdminLock lock{keyring, dialogs};
};
