#include "documents/core/Mailer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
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
// xdg-email ends non-zero when the desktop has no mail program, and may run on for as long as the
// composer it opened stays open, so it is watched, never waited for. It belongs to the
// application rather than a screen: closing the page that sent it leaves the composer alone.
bool startWatched(const QString& program, const QStringList& arguments, const Refused& refused) {
    auto* process = new QProcess(QCoreApplication::instance());
    // Nothing reads what it prints: a composer that talks a lot must never block on a full pipe.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return false;
    }
    const auto ended = [process, refused](bool gaveUp) {
        process->disconnect();
        process->deleteLater();
        if (gaveUp && refused)
            refused();
    };
    // Only its own "no" counts: a run stopped by a signal (the program quitting while the composer
    // is still open) says nothing about the message.
    QObject::connect(process, &QProcess::finished, process, [ended](int status, QProcess::ExitStatus how) {
        ended(how == QProcess::NormalExit && status != 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(true);
    });
    return true;
}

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
} // namespace

Launcher systemLauncher() {
    return {
        [](const QString& program) { return QStandardPaths::findExecutable(program); },
        startWatched,
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
    };
}

Handoff compose(const MailMessage& message, const Launcher& launcher,
                const std::function<void(const QString& notice)>& refused) {
    const QString program = launcher.find ? launcher.find(QStringLiteral("xdg-email")) : QString();
    const QStringList attachments = message.attachments;
    const Refused onRefusal = [refused, attachments] {
        if (refused)
            refused(nothingOpenedNotice(attachments));
    };
    if (!program.isEmpty() && launcher.start &&
        launcher.start(program, xdgEmailArguments(message), onRefusal))
        return {true, {}};
    const QUrl url = mailtoUrl(message);
    const bool opened = url.isValid() && launcher.open && launcher.open(url);
    if (!opened)
        return {false, nothingOpenedNotice(attachments)};
    if (attachments.isEmpty())
        return {true, {}};
    return {true,
            QStringLiteral("Your e-mail program opened without the PDF, as a mail link can't carry files: "
                           "attach it by hand.") +
                whereAttachmentsAre(attachments)};
}

} // namespace Mailer
