#include "app/gui/Application.h"

#include "app/core/CommandLine.h"
#include "app/core/RunningCopy.h"
#include "app/gui/AppIdentity.h"
#include "app/gui/AppLaunch.h"
#include "app/gui/AppQuit.h"
#include "app/gui/Appearance.h"
#include "app/gui/ClickLog.h"
#include "app/gui/ComeForward.h"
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

#include <cstdio>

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
    // A session ending or `kill` sends SIGTERM, a closed terminal or a logout SIGHUP: each goes
    // through the orderly quit, so the workspace is saved first.
    AppQuit::catchTerminations();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VedoveRevuze"));
    QApplication::setApplicationName(QStringLiteral("Tamrel Studio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tamrel Studio"));
    AppIdentity::install();
    // One program per data folder, claimed before anything there (or in the settings) is read or
    // written: a later launch on the folder brings the running window forward and ends here.
    RunningCopy runningCopy(QDBusConnection::sessionBus());
    if (const auto ending = runningCopy.claim(AppLaunch::dataFolder())) {
        std::fputs((ending->line + u'\n').toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return ending->status;
    }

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
    // The one quit, which the window's Quit command and close, a termination and the display's
    // loss reach.
    AppQuit quit;
    MainWindow window(store);
    ComeForward::follow(runningCopy, window);

    // The last save as the process ends; a failure here can no longer be shown, so it is
    // written out and the exit status says the quit did not go well.
    bool finalSaveFailed = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &store, [&] {
        if (!quit.saveOrSay(store))
            finalSaveFailed = true;
    });

    LaunchMarks::watch(window);
    window.show();
    const int status = app.exec();
    // A diagnostic that reported a failed check makes the run fail too, so scripts need not read lines.
    const int ending = status != 0 ? status : ((finalSaveFailed || DiagnosticLines::anyFailed()) ? 1 : 0);
    // Saved by now: what still works off the window's thread ends before the statics it reads go.
    AppQuit::stopWorkers(ending);
    return ending;
}
