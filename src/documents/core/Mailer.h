#pragma once

#include "documents/core/MailMessage.h"
#include "ui/core/Opener.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a message to the user's e-mail program, which the user reads, edits and sends. Nothing
// is spliced into a command line or a URL: the program is started with an argument list, and
// the "mailto:" fallback is built with QUrl, each value percent-encoded.
namespace Mailer {

// Whether `address` is one plain e-mail address that can't be read as an option, a second
// address or part of a URL ("ann@example.com"; not "-x@y.z", "a@b.c,d@e.f" or "a@b.c?cc=x").
bool isAddress(const QString& address);

// The address as stored, without the spaces around it that a pasted address brings.
QString trimmedAddress(const QString& stored);

// The addresses of `to`, trimmed, that pass isAddress(); the others are dropped (the pre-send
// check has named them).
QStringList checkedRecipients(const QStringList& to);

// The arguments for xdg-email: --utf8, the subject and the body unless empty, each attachment,
// then the checked recipients.
QStringList xdgEmailArguments(const MailMessage& message);

// mailto:<checked recipients joined by ","> with the subject and body as query values. The
// attachments can't go this way.
QUrl mailtoUrl(const MailMessage& message);

// Called when a started e-mail program later gives up on the message.
using Refused = Opener::Refused;

// How a message leaves the program: start a program with arguments, open a URL (each true when
// it started; when it later ends refusing the message, `refused` is called from the event loop,
// never from within the call). Tests pass their own.
struct Launcher {
    std::function<QString(const QString& program)> find;
    std::function<bool(const QString& program, const QStringList& arguments, const Refused& refused)> start;
    std::function<bool(const QUrl& url, const Refused& refused)> open;
};
// xdg-email found in the PATH and watched without waiting: an exit status other than 0 (no mail
// program set up) is a refusal. The mailto link through Opener::open, watched the same way.
Launcher systemLauncher();

// What became of a message handed on.
struct Handoff {
    bool opened = false; // the e-mail program or a mailto link opened
    QString notice;      // empty when the message went whole; else what the user must be told
};

// xdg-email with the attachments when it is there and starts, else the mailto URL, which can't
// carry the attachments: the notice then says where they are, to attach by hand. When xdg-email
// or the link's program started but then refuses, `refused` is called later with the notice that
// nothing opened.
Handoff compose(const MailMessage& message, const Launcher& launcher = systemLauncher(),
                const std::function<void(const QString& notice)>& refused = {});

} // namespace Mailer
