/*
 * Runs one PAM transaction per check: start, authenticate, account check, end. During it PAM calls
 * back into the conversation function, which answers from a struct on the caller's stack, so the
 * user sees no prompt. The service name passed in decides which PAM rules apply.
 */
#include "security/core/LoginPassword.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

struct LoginPasswordAnswers {
    QByteArray user;
    QByteArray password;
};

// PAM asks through this: masked prompts get the password, echoed ones the user name; messages
// are read and dropped.
int loginPasswordConversation(int count, const struct pam_message** messages, struct pam_response** responses,
                              void* data) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    const auto* answers = static_cast<const LoginPasswordAnswers*>(data);
    // PAM frees the array and each reply with free(), hence calloc and strdup rather than new.
    // Zeroed entries leave a null reply for messages that need none.
    auto* replies = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        if (style == PAM_PROMPT_ECHO_OFF)
            replies[i].resp = strdup(answers->password.constData());
        else if (style == PAM_PROMPT_ECHO_ON)
            replies[i].resp = strdup(answers->user.constData());
    }
    *responses = replies;
    return PAM_SUCCESS;
}

} // namespace

QByteArray LoginPassword::serviceIn(const QString& pamFolder) {
    // Looked up at each call, so a service file installed while the program runs counts from the
    // next check.
    return QFileInfo::exists(QDir(pamFolder).filePath(QLatin1String(pamService)))
               ? QByteArray(pamService)
               : QByteArray(fallbackService);
}

QByteArray LoginPassword::service() {
    return serviceIn(QStringLiteral("/etc/pam.d"));
}

LoginPassword::Result LoginPassword::check(const QString& user, const QString& password,
                                           const QByteArray& serviceName) {
    LoginPasswordAnswers answers{user.toUtf8(), password.toUtf8()};
    const pam_conv conversation{loginPasswordConversation, &answers};
    pam_handle_t* handle = nullptr;
    if (pam_start(serviceName.constData(), answers.user.constData(), &conversation, &handle) != PAM_SUCCESS) {
        if (handle)
            pam_end(handle, PAM_SYSTEM_ERR);
        return Result::unavailable;
    }
    const int authenticated = pam_authenticate(handle, 0);
    // A right password of an account that has expired or is locked confirms nothing.
    const int status = authenticated == PAM_SUCCESS ? pam_acct_mgmt(handle, 0) : authenticated;
    // Every started handle is ended, with the last status, while the answers it points to still
    // exist.
    pam_end(handle, status);
    // Only after the last PAM call, as the conversation reads these bytes.
    answers.password.fill('\0');
    if (status == PAM_SUCCESS)
        return Result::confirmed;
    // Tests the authentication step alone: a right password followed by any account failure is
    // refused, not unavailable.
    if (authenticated == PAM_AUTHINFO_UNAVAIL)
        return Result::unavailable;
    return Result::refused;
}

QString LoginPassword::currentUser() {
    // Goes by the real user id; without a passwd entry the environment decides.
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}
