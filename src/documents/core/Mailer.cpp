#include "documents/core/Mailer.h"

#include "ui/core/Opener.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Mailer {

bool isAddress(const QString& address) {
    // A local part and a dotted domain, with none of the characters that separate addresses,
    // start options or carry URL parts, and no white space or control characters.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[^\s@<>()\[\],;:"\\?&=/#%\-][^\s@<>()\[\],;:"\\?&=/#%]*@[^\s@<>()\[\],;:"\\?&=/#%\-.][^\s@<>()\[\],;:"\\?&=/#%]*\.[^\s@<>()\[\],;:"\\?&=/#%.]+$)"));
    if (address.size() > 254)
        return false;
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return pattern.match(address).hasMatch();
}

QString trimmedAddress(const QString& stored) {
    return stored.trimmed();
}

QStringList checkedRecipients(const QStringList& to) {
    QStringList out;
    for (const QString& stored : to)
        if (const QString address = trimmedAddress(stored); isAddress(address))
            out << address;
    return out;
}

QStringList xdgEmailArguments(const MailMessage& message) {
    // xdg-email refuses an empty subject or body, so those are left out.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << checkedRecipients(message.to);
    return arguments;
}

QUrl mailtoUrl(const MailMessage& message) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(checkedRecipients(message.to).join(QLatin1Char(',')));
    // Every character but the unreserved ones is percent-encoded, so "&", "=", "+" and "#" in a
    // subject or body stay text.
    const QString query =
        QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(message.subject)) +
        QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(message.body));
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

namespace {
QString whereAttachmentsAre(const QStringList& attachments) {
    if (attachments.isEmpty())
        return QString();
    QStringList paths;
    for (const QString& file : attachments)
        paths << QDir::toNativeSeparators(file);
    return (paths.size() == 1 ? QStringLiteral(" It's saved as:\n")
                              : QStringLiteral(" They're saved as:\n")) +
           paths.join(QLatin1Char('\n'));
}

QString nothingOpenedNotice(const QStringList& attachments) {
    return QStringLiteral("No e-mail program could be opened.") + whereAttachmentsAre(attachments);
}

QString endedUnsentNotice(const QStringList& attachments) {
    return QStringLiteral("Your e-mail program closed without sending the message, or couldn't be opened.") +
           whereAttachmentsAre(attachments);
}

QString oneFileNotice(const QStringList& attachments) {
    const QStringList others = attachments.mid(1);
    return QStringLiteral(
               "Your e-mail program can take only one file from here, so the message opens with \u201C") +
           QFileInfo(attachments.constFirst()).fileName() +
           QStringLiteral("\u201D attached: attach the other ") +
           (others.size() == 1 ? QStringLiteral("file") : QStringLiteral("files")) +
           QStringLiteral(" by hand before sending.") + whereAttachmentsAre(others);
}
} // namespace

bool programRan(int status) {
    return status == 4;
}

Launcher systemLauncher() {
    return {
        [](const QString& program) { return QStandardPaths::findExecutable(program); },
        // xdg-email ends non-zero when no e-mail program took the message (programRan() tells how).
        Opener::startWatched,
        [](const QUrl& url, const Refused& refused) { return Opener::openTelling(url, refused); },
    };
}

namespace {
Handoff mailerHandOn(const QString& program, const MailMessage& message, const Launcher& launcher,
                     const Refused& onRefusal) {
    const QStringList& attachments = message.attachments;
    MailMessage handed = message;
    // Neither way carries the later files, so the body doesn't say they are attached.
    if (handed.attachments.size() > 1) {
        handed.attachments = {handed.attachments.constFirst()};
        if (message.bodyFirstFileOnly)
            handed.body = *message.bodyFirstFileOnly;
    }
    if (!program.isEmpty() && launcher.start && launcher.start(program, xdgEmailArguments(handed), onRefusal))
        return {true, {}, {}};
    const QUrl url = mailtoUrl(handed);
    const bool opened = url.isValid() && launcher.open && launcher.open(url, onRefusal);
    if (!opened)
        return {false, nothingOpenedNotice(attachments), {}};
    if (attachments.isEmpty())
        return {true, {}, {}};
    return {true,
            QStringLiteral("Your e-mail program opened without the PDF, as a mail link can't carry files: "
                           "attach it by hand.") +
                whereAttachmentsAre(attachments),
            {}};
}
} // namespace

Handoff compose(const MailMessage& message, const Launcher& launcher, const Told& refused) {
    const QString program = launcher.find ? launcher.find(QStringLiteral("xdg-email")) : QString();
    const QStringList attachments = message.attachments;
    const Refused onRefusal = [refused, attachments](int status) {
        if (!refused)
            return;
        if (programRan(status))
            refused(endedUnsentNotice(attachments), true);
        else
            refused(nothingOpenedNotice(attachments), false);
    };
    // Several --attach reach some e-mail programs (Claws Mail) with none at all, so one goes. The
    // user is told which one and where the others are before the message opens, as the e-mail
    // program's window would cover the notice.
    if (!program.isEmpty() && launcher.start && attachments.size() > 1)
        return {false, oneFileNotice(attachments), [program, message, launcher, onRefusal] {
                    return mailerHandOn(program, message, launcher, onRefusal);
                }};
    return mailerHandOn(program, message, launcher, onRefusal);
}

} // namespace Mailer
