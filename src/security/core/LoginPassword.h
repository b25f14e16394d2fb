#pragma once

#include <QString>

// Confirms the user's login password through PAM (the system's own authentication stack).
namespace LoginPassword {

enum class Result {
    confirmed,
    refused,
    // PAM couldn't start or couldn't reach what it checks against.
    unavailable,
};

inline constexpr const char* pamService = "tamrel-studio";

// Blocks (a wrong password is answered after a delay of about 2 seconds), so it runs off the
// window's thread.
Result check(const QString& user, const QString& password, const char* service = pamService);

// The name the user is logged in under.
QString currentUser();

} // namespace LoginPassword
