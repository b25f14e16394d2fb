#pragma once

#include <QString>

#include <optional>

// The questions the admin lock asks. The screens answer them with modal alerts; tests script
// them. Each call blocks until answered.
class AdminLockDialogs {
public:
    virtual ~AdminLockDialogs() = default;

    enum class UnlockChoice { unlock, cancel, forgot };
    struct UnlockAnswer {
        UnlockChoice choice = UnlockChoice::cancel;
        QString password;
    };
    // "Unlock passwords" with `info` under it and a masked "Admin password" field.
    virtual UnlockAnswer askAdminPassword(const QString& info) = 0;

    struct NewPassword {
        QString first;
        QString second;
    };
    // Two masked fields, "Save" and "Cancel"; none when cancelled.
    virtual std::optional<NewPassword> askNewPassword(const QString& title, const QString& message) = 0;

    // The user's login password, asked with the reason it is needed; none when cancelled.
    virtual std::optional<QString> askLoginPassword(const QString& reason) = 0;

    // A notice with only an acknowledge button.
    virtual void notice(const QString& title, const QString& info) = 0;

    // A typed password is being hashed (a third of a second, longer on a slow computer): shown
    // under `title` until doneWorking(), without buttons.
    virtual void working(const QString& title) { Q_UNUSED(title); }
    virtual void doneWorking() {}
};

// Answers every question with "Cancel", for a lock that has no screens to ask on.
class SilentAdminLockDialogs : public AdminLockDialogs {
public:
    UnlockAnswer askAdminPassword(const QString&) override { return {}; }
    std::optional<NewPassword> askNewPassword(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> askLoginPassword(const QString&) override { return std::nullopt; }
    void notice(const QString&, const QString&) override {}
};
