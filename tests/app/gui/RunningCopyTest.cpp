#include "StoreTesting.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include "app/core/DataFolderLock.h"
#include "app/core/RunningCopy.h"
#include "app/gui/ComeForward.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "store/core/Store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace RunningCopyTestFile {

QString programPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tamrel-studio"));
}

// The built program on a data folder, on the test's bus, with settings and a runtime folder of its
// own. It has to start (VERIFY_STARTED): a launch that never ran is not taken for one that ended.
class Launch {
public:
    explicit Launch(const QString& folder)
        : m_running(programPath(), {}, startLimit(), environment(folder)) {}
    const ToolRunning& run() const { return m_running; }
    QProcess& process() { return m_running.process(); }
    qint64 pid() { return process().processId(); }
    bool running() { return process().state() == QProcess::Running; }
    // Waits with the event loop running: the program may be asking this process over the bus.
    bool ended(int ms = 30000) {
        return QTest::qWaitFor([this] { return process().state() == QProcess::NotRunning; }, ms);
    }
    bool endsCleanly() {
        process().terminate();
        return ended() && process().exitStatus() == QProcess::NormalExit && process().exitCode() == 0;
    }
    QString errors() { return QString::fromLocal8Bit(process().readAllStandardError()); }
    // Whether the launch wrote any settings of its own.
    bool wroteSettings() const {
        return !QDir(m_home.filePath(QStringLiteral("config")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty();
    }

private:
    static ToolOptions startLimit() {
        ToolOptions options;
        options.limitMs = 30000;
        return options;
    }
    QProcessEnvironment environment(const QString& folder) const {
        QDir(m_home.path()).mkpath(QStringLiteral("config"));
        QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        return environment;
    }

    QTemporaryDir m_home;
    // After the home it lives in, so it ends before the home goes.
    ToolRunning m_running;
};

// Every entry of a folder with its size and time, to see that a launch changed nothing there.
QStringList folderState(const QString& folder) {
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        state << QStringLiteral("%1 %2 %3")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    state.sort();
    return state;
}

QString lockPath(const QString& folder) {
    return folder + u'/' + DataFolderLock::fileName();
}

// The process its lock file names, 0 when there is none.
qint64 lockHolder(const QString& folder) {
    QFile file(lockPath(folder));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
}

bool onTheBus(const QString& folder) {
    const QString name = RunningCopy::busName(QFileInfo(folder).canonicalFilePath());
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
}

// The program holds the folder and answers for it.
bool isUp(Launch& launch, const QString& folder) {
    return QTest::qWaitFor(
               [&] {
                   return !launch.running() || (lockHolder(folder) == launch.pid() && onTheBus(folder) &&
                                                QFileInfo::exists(folder + QStringLiteral("/db.json")));
               },
               30000) &&
           launch.running();
}

// A lock file as QLockFile writes it, for a program on the given computer, last refreshed `age` ago.
void writeLock(const QString& folder, qint64 pid, const QByteArray& host, const QByteArray& hostId,
               std::chrono::seconds age) {
    writeFile(lockPath(folder), QByteArray::number(pid) + "\ntamrel-studio\n" + host + '\n' + hostId + '\n' +
                                    QSysInfo::bootUniqueId() + '\n');
    QFile file(lockPath(folder));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age.count()),
                             QFileDevice::FileModificationTime));
}

// A process id that no process has now.
qint64 endedProcess() {
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForFinished();
    return ended.processId() > 0 ? ended.processId() : 999999;
}

// Something else at the folder's bus name that answers Activate as the program does.
class ImpostorWindow : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.VedoveRevuze.TamrelStudio.Window")
public:
    int asked = 0;
public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap&) { ++asked; }
};

// A launch that another launch overtakes between its bus name and the folder's lock: `overtaken`
// runs there.
class OvertakenCopy : public RunningCopy {
public:
    using RunningCopy::RunningCopy;
    std::function<void()> overtaken;

protected:
    DataFolderLock::Outcome takeLock(DataFolderLock& lock) override {
        overtaken();
        return RunningCopy::takeLock(lock);
    }
};

class RunningCopyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void init() {
        if (!qEnvironmentVariableIsSet("TAMREL_PRIVATE_BUS"))
            QSKIP("needs a private session bus: run through scripts/with-session-bus.sh");
        if (!QFileInfo(programPath()).isExecutable())
            QSKIP("the application binary is not built next to the tests");
    }

    // A second launch on a folder open here hands over: this window comes to the front, out of the
    // minimised state too, and the launch ends, status 0, having written nothing anywhere.
    void aSecondLaunchBringsTheRunningWindowForward_data() {
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QString>("path"); // how the second launch names the folder
        QTest::newRow("behind another window") << false << QStringLiteral("same");
        QTest::newRow("minimised") << true << QStringLiteral("same");
        QTest::newRow("by a link to the folder") << false << QStringLiteral("link");
        QTest::newRow("as folder/.") << false << QStringLiteral("dot");
    }
    void aSecondLaunchBringsTheRunningWindowForward() {
        QFETCH(bool, minimised);
        QFETCH(QString, path);
        FreshDataDir dir;
        QTemporaryDir links;
        QString named = dir.path();
        if (path == QLatin1String("link")) {
            named = links.filePath(QStringLiteral("data"));
            QVERIFY(QFile::link(dir.path(), named));
        } else if (path == QLatin1String("dot")) {
            named = dir.path() + QStringLiteral("/.");
        }
        RunningCopy copy(QDBusConnection::sessionBus());
        QVERIFY(!copy.claim(dir.path()));
        Store store(dir.options());
        MainWindow window(store);
        ComeForward::follow(copy, window);
        window.show();
        VERIFY_EXPOSED(&window);
        QWidget other;
        other.show();
        other.activateWindow();
        TRY_VERIFY(other.isActiveWindow());
        if (minimised) {
            window.showMinimized();
            TRY_VERIFY(window.isMinimized());
        }
        QSignalSpy asked(&copy, &RunningCopy::activationRequested);
        // This window's own delayed save is written first: what changes from here is the launch's.
        settle(store);
        const QStringList before = folderState(dir.path());

        Launch second(named);
        VERIFY_STARTED(second.run());
        QVERIFY(second.ended());
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(second.errors(), QStringLiteral("Tamrel Studio is already running on this data folder; its "
                                                 "window was brought to the front.\n"));
        QCOMPARE(asked.count(), 1);
        TRY_VERIFY(window.isActiveWindow());
        QVERIFY(!window.isMinimized());
        QCOMPARE(folderState(dir.path()), before);
        QVERIFY(!second.wroteSettings());
    }

    // Of two launches at once, the one that got the bus name first can find the folder taken by
    // the other: the name goes to the holder, whose window is asked forward, and the launch ends
    // with status 0.
    void ofTwoLaunchesAtOnceTheOneWithoutTheFolderHandsOver() {
        QTemporaryDir folder;
        const QString name = RunningCopy::busName(QFileInfo(folder.path()).canonicalFilePath());
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        OvertakenCopy second(QDBusConnection::sessionBus());
        std::unique_ptr<Launch> first;
        second.overtaken = [&] {
            QCOMPARE(qint64(bus->servicePid(name).value()), qint64(::getpid()));
            first = std::make_unique<Launch>(folder.path());
            VERIFY_STARTED(first->run());
            QVERIFY(QTest::qWaitFor(
                [&] { return !first->running() || lockHolder(folder.path()) == first->pid(); }, 30000));
        };
        const auto ending = second.claim(folder.path());
        QVERIFY(first);
        QVERIFY2(first->running(), qPrintable(first->errors()));
        QVERIFY(ending);
        QCOMPARE(ending->line, QStringLiteral("Tamrel Studio is already running on this data folder; its "
                                              "window was brought to the front."));
        QCOMPARE(ending->status, 0);
        QCOMPARE(qint64(bus->servicePid(name).value()), first->pid());
        QVERIFY(first->endsCleanly());
    }

    // A holder that can't be asked keeps the folder: the launch says why, ends with status 1 and
    // leaves the folder as it was (here an empty one: no workspace is made).
    void aHolderThatCantBeAskedKeepsTheFolder_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("said");
        QTest::newRow("this computer, off the bus")
            << "here"
            << "Tamrel Studio is already running on this data folder, but its window couldn't be brought "
               "to the front.";
        QTest::newRow("another computer")
            << "elsewhere"
            << "Tamrel Studio is already running on this data folder on another computer (studio-mac).";
    }
    void aHolderThatCantBeAskedKeepsTheFolder() {
        QFETCH(QString, holder);
        QFETCH(QString, said);
        QTemporaryDir folder;
        std::unique_ptr<DataFolderLock> lock;
        if (holder == QLatin1String("here")) {
            lock = std::make_unique<DataFolderLock>(folder.path());
            QCOMPARE(lock->take(), DataFolderLock::Outcome::taken);
        } else {
            writeLock(folder.path(), 4242, "studio-mac", "0123456789abcdef", std::chrono::seconds(30));
        }
        const QStringList before = folderState(folder.path());
        Launch second(folder.path());
        VERIFY_STARTED(second.run());
        QVERIFY(second.ended());
        QCOMPARE(second.process().exitCode(), 1);
        QCOMPARE(second.errors(), said + u'\n');
        QCOMPARE(folderState(folder.path()), before);
        QVERIFY(!second.wroteSettings());
    }

    // Whoever holds the folder's bus name while nothing holds its lock, even one answering as the
    // program does, doesn't have the folder: a launch opens it, and takes the name once it goes.
    void aBusNameHeldWhileTheLockIsFreeDoesntEndALaunch() {
        QTemporaryDir folder;
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        QVERIFY(other.isConnected());
        const QString name = RunningCopy::busName(QFileInfo(folder.path()).canonicalFilePath());
        ImpostorWindow impostor;
        QVERIFY(other.registerObject(RunningCopy::objectPath(), &impostor,
                                     QDBusConnection::ExportScriptableSlots));
        QVERIFY(other.registerService(name));
        {
            Launch launch(folder.path());
            VERIFY_STARTED(launch.run());
            QVERIFY2(
                QTest::qWaitFor(
                    [&] { return !launch.running() || lockHolder(folder.path()) == launch.pid(); }, 30000),
                qPrintable(launch.errors()));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return !launch.running() || QFileInfo::exists(folder.filePath(QStringLiteral("db.json")));
                },
                30000));
            QVERIFY2(launch.running(), qPrintable(launch.errors()));
            QCOMPARE(impostor.asked, 0);
            QVERIFY(other.unregisterService(name));
            QTRY_COMPARE_WITH_TIMEOUT(
                qint64(QDBusConnection::sessionBus().interface()->servicePid(name).value()), launch.pid(),
                30000);
            QVERIFY(launch.endsCleanly());
        }
        other.unregisterObject(RunningCopy::objectPath());
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    }

    // The lock a killed program leaves behind is taken over by the next launch, which opens the
    // folder as usual and removes the lock when it ends.
    void aLaunchAfterAKilledOneOpensTheFolder() {
        QTemporaryDir folder;
        {
            Launch first(folder.path());
            VERIFY_STARTED(first.run());
            QVERIFY2(isUp(first, folder.path()), qPrintable(first.errors()));
            first.process().kill();
            QVERIFY(first.ended());
        }
        QVERIFY(QFileInfo::exists(lockPath(folder.path())));
        Launch next(folder.path());
        VERIFY_STARTED(next.run());
        QVERIFY2(isUp(next, folder.path()), qPrintable(next.errors()));
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(lockPath(folder.path())).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QVERIFY(next.endsCleanly());
        QVERIFY(!QFileInfo::exists(lockPath(folder.path())));
    }

    void twoDataFoldersRunSideBySide() {
        QTemporaryDir one;
        QTemporaryDir two;
        Launch first(one.path());
        VERIFY_STARTED(first.run());
        Launch second(two.path());
        VERIFY_STARTED(second.run());
        QVERIFY2(isUp(first, one.path()), qPrintable(first.errors()));
        QVERIFY2(isUp(second, two.path()), qPrintable(second.errors()));
        QVERIFY(first.running() && second.running());
        QVERIFY(first.endsCleanly());
        QVERIFY(second.endsCleanly());
    }

    // What a lock already in the folder means: one whose process has ended on this computer, or
    // that its other computer stopped refreshing, is taken over; anything but a plain file of the
    // user's at the lock's names is never followed, and the folder isn't opened.
    void aLockInTheFolder_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<DataFolderLock::Outcome>("outcome");
        QTest::newRow("left by an ended process") << "ended" << DataFolderLock::Outcome::taken;
        QTest::newRow("another computer's, refreshed") << "fresh" << DataFolderLock::Outcome::heldElsewhere;
        QTest::newRow("another computer's, not refreshed for six minutes")
            << "old" << DataFolderLock::Outcome::taken;
        QTest::newRow("a link in its place") << "link" << DataFolderLock::Outcome::failed;
        QTest::newRow("a link at its removal name") << "removal link" << DataFolderLock::Outcome::failed;
    }
    void aLockInTheFolder() {
        QFETCH(QString, found);
        QFETCH(DataFolderLock::Outcome, outcome);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        writeFile(target, "999\nsomething else\n");
        if (found == QLatin1String("ended"))
            writeLock(folder.path(), endedProcess(), QSysInfo::machineHostName().toUtf8(),
                      QSysInfo::machineUniqueId(), std::chrono::seconds(10));
        else if (found == QLatin1String("fresh"))
            writeLock(folder.path(), 4242, "studio-mac", "0123456789abcdef", std::chrono::minutes(4));
        else if (found == QLatin1String("old"))
            writeLock(folder.path(), 4242, "studio-mac", "0123456789abcdef", std::chrono::minutes(6));
        else if (found == QLatin1String("link"))
            QVERIFY(QFile::link(target, lockPath(folder.path())));
        else
            QVERIFY(QFile::link(target, lockPath(folder.path()) + QStringLiteral(".rmlock")));

        DataFolderLock lock(folder.path());
        QCOMPARE(lock.take(), outcome);
        if (outcome == DataFolderLock::Outcome::taken)
            QCOMPARE(lockHolder(folder.path()), qint64(::getpid()));
        if (outcome == DataFolderLock::Outcome::heldElsewhere)
            QCOMPARE(lock.holderHost(), QStringLiteral("studio-mac"));
        if (found.endsWith(QLatin1String("link"))) {
            QCOMPARE(readFile(target), QByteArray("999\nsomething else\n"));
            QVERIFY(QFileInfo(found == QLatin1String("link")
                                  ? lockPath(folder.path())
                                  : lockPath(folder.path()) + QStringLiteral(".rmlock"))
                        .isSymLink());
        }
    }

    // A running holder keeps its lock fresh, so another computer never takes it as left over.
    void theHolderRefreshesItsLock() {
        QTemporaryDir folder;
        DataFolderLock lock(folder.path(), std::chrono::milliseconds(20));
        QCOMPARE(lock.take(), DataFolderLock::Outcome::taken);
        {
            QFile file(lockPath(folder.path()));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600),
                                     QFileDevice::FileModificationTime));
        }
        TRY_VERIFY(QFileInfo(lockPath(folder.path())).lastModified().secsTo(QDateTime::currentDateTime()) <
                   60);
    }
};

} // namespace RunningCopyTestFile

using RunningCopyTestFile::RunningCopyTest;
TAMREL_TEST(RunningCopyTest)
#include "RunningCopyTest.moc"
