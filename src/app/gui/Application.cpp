#include "app/gui/Application.h"

#include "app/core/CommandLine.h"
#include "app/gui/AppIdentity.h"
#include "app/gui/AppLaunch.h"
#include "app/gui/AppQuit.h"
#include "app/gui/Appearance.h"
#include "app/gui/ClickLog.h"
#include "app/gui/CursorReport.h"
#include "app/gui/LaunchMarks.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"

#include "diagnostics/core/DiagnosticLines.h"
#include "integrations/core/Reminders.h"
#include "integrations/gui/FreedesktopNotifications.h"
#include "model/core/Clock.h"
#include "security/core/AdminLock.h"
#include "security/core/LockTriggers.h"
#include "security/core/LoginVault.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/SecretMemory.h"
#include "security/core/SensitiveClipboard.h"
#include "security/gui/AdminLockAlerts.h"
#include "settings/core/TamrelTeams.h"
#include "store/core/Store.h"
#include "ui/gui/WidgetPolicy.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSettings>
#include <QSignalBlocker>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}

// A session ending or `kill` sends SIGTERM, a closed terminal or a logout SIGHUP: each goes
// through the orderly quit, so the workspace is saved first. Installed before anything else; the
// byte waits until the event loop runs. A signal ignored from the start (nohup) stays ignored.
void catchTermination() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN && number != SIGTERM)
            continue;
        sigaction(number, &action, nullptr);
    }
}

QtMessageHandler displayLossPassedOn = nullptr;

// Losing the display (the X server or compositor gone) is reported by Qt, which then ends the
// process at once (exit() or _exit(), from within the event loop): the workspace is saved as it
// is told, while the store is whole and nothing has been torn down. Nothing can be asked, and the
// keyring can't be waited for.
void saveOnDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static bool saving = false;
    if (type == QtWarningMsg && !saving &&
        (message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection")))) {
        saving = true;
        if (Store* store = Store::current()) {
            // Nothing on screen may react: the display is gone.
            const QSignalBlocker quiet(store);
            AppQuit::saveOrSay(*store);
        }
        saving = false;
    }
    if (displayLossPassedOn)
        displayLossPassedOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
} // namespace

int Application::run(int argc, char** argv) {
    // "--help" and "--version" answer before anything starts: no window, no settings written, no
    // workspace made in the data folder.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (const auto answer = CommandLine::answer(given)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Before anything can hold a secret: a password typed into a first window, before any keyring
    // read, must not end up in a core dump either.
    SecretMemory::protectProcess();
    catchTermination();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VedoveRevuze"));
    QApplication::setApplicationName(QStringLiteral("Tamrel Studio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tamrel Studio"));
    AppIdentity::install();

    // The first-launch date first, so the card about team use can show on this very launch; then
    // the notification service. There is no update command on Linux.
    {
        QSettings settings;
        TamrelTeams::recordFirstLaunch(settings, Clock::now());
    }
    // The one workspace, owned for the life of the process. Loaded before the services, themes
    // and the lock are set up: reading holds the whole text and its index for a moment, the
    // launch's highest memory, and what the process holds by then adds to that peak.
    const QStringList arguments = QApplication::arguments();
    Store store(AppLaunch::storeOptions(arguments));
    Reminders::shared().installDelegate(new FreedesktopNotifications(QDBusConnection::sessionBus(), &app));
    // Timers don't run while the computer sleeps: a 9:00 reminder slept through comes on waking.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
        &Reminders::shared(), SLOT(sleepChanged(bool)));
    ClickLog::start();
    CursorReport::schedule();

    Themes::install();
    WidgetPolicy::install();
    Appearance::shared().apply();

    // The admin lock asks through alerts and locks on sleep and screen locks from the moment a
    // screen first needs it; a password copied before quitting leaves the clipboard at quit.
    static AdminLockAlerts lockAlerts;
    AdminLock::whenShared([](AdminLock& lock) {
        lock.setDialogs(lockAlerts);
        QObject::connect(LockTriggers::onSystemBuses(&lock), &LockTriggers::lockRequested, &lock,
                         &AdminLock::lock);
        // Saved password texts are kept only while the lock is open: they leave memory at every
        // lock, auto-lock and quit.
        const auto keepTexts = [&lock] {
            LoginVault::clients().setKeepsTexts(lock.isUnlocked());
            LoginVault::projects().setKeepsTexts(lock.isUnlocked());
        };
        keepTexts();
        QObject::connect(&lock, &AdminLock::changed, &lock, keepTexts);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &lock, [] {
            LoginVault::clients().setKeepsTexts(false);
            LoginVault::projects().setKeepsTexts(false);
        });
    });
    SensitiveClipboard::shared();

    LoginVaultPurge loginsPurge(store);
    store.setLoginVault(&loginsPurge);
    AppLaunch::loaded(store, arguments);
    MainWindow window(store);

    if (terminationPipe[1] >= 0) {
        auto* notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(terminationPipe[1], &byte, 1);
            AppQuit::now(AppQuit::Trigger::signal);
        });
    }

    // The last save as the process ends; a failure here can no longer be shown, so it is
    // written out and the exit status says the quit did not go well.
    bool finalSaveFailed = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&] {
        if (!AppQuit::saveOrSay(store))
            finalSaveFailed = true;
    });
    displayLossPassedOn = qInstallMessageHandler(saveOnDisplayLoss);

    LaunchMarks::watch(window);
    window.show();
    const int status = app.exec();
    // A diagnostic that reported a failed check makes the run fail too, so scripts need not read lines.
    return status != 0 ? status : ((finalSaveFailed || DiagnosticLines::anyFailed()) ? 1 : 0);
}
