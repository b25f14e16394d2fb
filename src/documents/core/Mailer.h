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

// Called when a started e-mail program later gives up on the message, with its exit status (-1:
// it couldn't be run).
using Refused = Opener::GaveUp;

// How a message leaves the program: start a program with arguments, open a URL (each true when
// it started; when it later ends refusing the message, `refused` is called from the event loop,
// never from within the call). Tests pass their own.
struct Launcher {
    std::function<QString(const QString& program)> find;
    std::function<bool(const QString& program, const QStringList& arguments, const Refused& refused)> start;
    std::function<bool(const QUrl& url, const Refused& refused)> open;
};
// xdg-email found in the PATH and watched without waiting: an exit status other than 0 is a
// refusal. The mailto link through Opener::openTelling, watched the same way.
Launcher systemLauncher();

// Whether a hand-off that gave up with `status` got as far as an e-mail program that ran. 4,
// "the action failed", is what xdg-email and xdg-open end with when the program they ran ended
// badly (a first-run wizard cancelled); 3 is no program found, -1 no xdg-email run, and the
// others are refusals of the arguments themselves.
bool programRan(int status);

// What the user is told when a started hand-off gives up later: `notice`, and whether the e-mail
// program ran and ended without sending (the did-you-send question then still stands) rather
// than none could be opened.
using Told = std::function<void(const QString& notice, bool programRan)>;

// What became of a message handed on.
struct Handoff {
    bool opened = false; // the e-mail program or a mailto link opened
    QString notice;      // empty when the message went whole; else what the user must be told
    // Set when nothing has started yet because the user must read `notice` first: this then hands
    // the message on as compose() would have and says what became of it. Run it once.
    std::function<Handoff()> start;
};

// xdg-email with the first attachment when it is there and starts (several files handed on at
// once reach some e-mail programs with none), else the mailto URL, which can't carry the
// attachments: the notice then says where they are. With several files and xdg-email found,
// nothing starts here: the hand-off comes back with `start` and the notice of which file goes and
// where the others are, to attach by hand, for the user to read before the message opens over it.
// When xdg-email or the link's program started but then gives up, `refused` is told later what
// happened: none could be opened, or the e-mail program ended without sending.
Handoff compose(const MailMessage& message, const Launcher& launcher = systemLauncher(),
                const Told& refused = {});

} // namespace Mailer
