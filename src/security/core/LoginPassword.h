#pragma once

#include <QByteArray>
#include <QString>

// Confirms the user's login password through PAM (the system's own authentication stack).
namespace LoginPassword {

enum class Result {
    confirmed,
    refused,
    // PAM couldn't start or couldn't reach what it checks against.
    unavailable,
};

// The program's own PAM service, installed as /etc/pam.d/tamrel-studio.
inline constexpr char pamService[] = "tamrel-studio";
// What PAM runs for a service it has no file for; used by name while the program runs uninstalled.
inline constexpr char fallbackService[] = "other";

// The service to check with: the program's own when `pamFolder` holds its file, else "other".
QByteArray serviceIn(const QString& pamFolder);
QByteArray service();

// The password (pam_authenticate), then the account (pam_acct_mgmt): an expired or locked
// account doesn't confirm. Blocks (a wrong password is answered after a delay of about 2
// seconds), so it runs off the window's thread.
Result check(const QString& user, const QString& password, const QByteArray& serviceName = service());

// The name the user is logged in under.
QString currentUser();

} // namespace LoginPassword
