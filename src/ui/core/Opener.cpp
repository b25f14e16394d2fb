#include "ui/core/Opener.h"

#include "store/core/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace Opener {

// A started program may run on for as long as what it opened stays open, so it is watched, never
// waited for. It belongs to the application rather than a screen: closing the page that started
// it leaves the program alone.
bool startWatched(const QString& program, const QStringList& arguments, const GaveUp& gaveUp) {
    auto* process = new QProcess(QCoreApplication::instance());
    // Nothing reads what it prints: a program that talks a lot must never block on a full pipe.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return false;
    }
    const auto ended = [process, gaveUp](std::optional<int> status) {
        process->disconnect();
        process->deleteLater();
        if (status && gaveUp)
            gaveUp(*status);
    };
    // Only its own "no" counts: a run stopped by a signal (the program quitting while what it
    // opened is still open) says nothing about the hand-off, nor does a status past 128, which is
    // how xdg-open passes on a viewer it waited for that the user ended (SIGTERM gives 143).
    QObject::connect(process, &QProcess::finished, process, [ended](int status, QProcess::ExitStatus how) {
        if (how == QProcess::NormalExit && status != 0 && status <= 128)
            ended(status);
        else
            ended(std::nullopt);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(-1);
    });
    return true;
}

bool open(const QUrl& url, const Refused& refused) {
    return openTelling(url, [refused](int) {
        if (refused)
            refused();
    });
}

bool openTelling(const QUrl& url, const GaveUp& gaveUp) {
    // A link without a scheme could read as one of xdg-open's own options.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    // Without xdg-open nothing is tried: Qt's own opener would start a browser it guesses at
    // unwatched, or only print that it found none, and the user would never hear of it.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    return startWatched(program, {url.toString(QUrl::FullyEncoded)}, gaveUp);
}

QString refusal(const QUrl& url) {
    return refusal(url, url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : QString());
}

QString refusal(const QUrl& url, const QString& shownAs) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return QStringLiteral("No e-mail program could be opened for ") + url.path() + QLatin1Char('.');
    if (scheme == u"http" || scheme == u"https")
        return QStringLiteral("No web browser could be opened for ") + url.toDisplayString() +
               QLatin1Char('.');
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return (QFileInfo(path).isDir() ? QStringLiteral("No file manager could be opened for ")
                                        : QStringLiteral("No program could be opened for ")) +
               shownAs + QLatin1Char('.');
    }
    if (scheme == u"tel")
        return QStringLiteral("No program could be opened to call ") + url.path() + QLatin1Char('.');
    return QStringLiteral("No program could be opened for ") + url.toDisplayString() + QLatin1Char('.');
}

bool open(Store& store, const QUrl& url) {
    return open(store, url, refusal(url));
}

bool open(Store& store, const QUrl& url, const QString& sentence) {
    // The refusal comes from the event loop, when the store may be gone.
    const Refused told = [live = QPointer<Store>(&store), sentence] {
        if (live)
            live->setLastError(sentence);
    };
    if (open(url, told))
        return true;
    told();
    return false;
}

} // namespace Opener
