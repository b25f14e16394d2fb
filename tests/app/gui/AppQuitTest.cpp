#include "TestSupport.h"

#include "FakeKeyring.h"
#include "app/gui/AppQuit.h"
#include "model/core/Json.h"
#include "security/core/LoginVault.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace AppQuitTestFile {

// Set in the child process of forcedExitIsNotASuccess: the data folder it works in.
const char* childVariable = "TAMREL_FORCED_EXIT_CHILD";

Database decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Json::decode<Database>(file.readAll());
}

// Ann's studio, as a program started on it finds it ready to use.
Database studio() {
    Database db;
    TeamMember owner = TeamMember::create(QStringLiteral("Ann"), TeamRole::owner);
    db.team = {owner};
    db.settings.meId = owner.id;
    db.settings.businessName = QStringLiteral("Studio");
    return db;
}

// A program started on the data folder: off screen, its settings and the files it keeps in a home
// of its own.
QProcessEnvironment programEnvironment(const QTemporaryDir& data, const QTemporaryDir& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    return environment;
}

class AppQuitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savesThePendingChange() {
        FreshDataDir dir;
        Store store(dir.options());
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Pending"); });
        QVERIFY(store.savePending());
        std::optional<int> finished;
        AppQuit quit({.finish = [&](int status) { finished = status; }});
        quit.now();
        QCOMPARE(decodeFile(dir.file(QStringLiteral("db.json"))).settings.businessName,
                 QStringLiteral("Pending"));
        TRY_COMPARE(finished, std::optional(0));
    }

    void failedSaveIsShownAndCanBeRetried_data() {
        QTest::addColumn<QList<int>>("choices"); // answers in order
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("saved");
        using C = AppQuit::SaveFailureChoice;
        QTest::newRow("try again, then it works") << QList<int>{int(C::tryAgain)} << true << true;
        QTest::newRow("quit anyway") << QList<int>{int(C::quitAnyway)} << true << false;
        QTest::newRow("cancel stays") << QList<int>{int(C::cancel)} << false << false;
    }
    void failedSaveIsShownAndCanBeRetried() {
        QFETCH(QList<int>, choices);
        QFETCH(bool, quits);
        QFETCH(bool, saved);
        FreshDataDir dir;
        Store store(dir.options());
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Pending"); });
        // A folder where the file should be: the save fails whoever runs the test.
        const QString dbPath = dir.file(QStringLiteral("db.json"));
        QVERIFY(QFile::remove(dbPath));
        QVERIFY(QDir().mkdir(dbPath));

        QStringList shown;
        std::optional<int> finished;
        AppQuit quit({
            // Answered from the event loop, as a user's click comes.
            .saveFailureQuestion =
                [&](const QString& error, auto answer) {
                    shown << error;
                    const auto choice = AppQuit::SaveFailureChoice(
                        choices.value(shown.size() - 1, int(AppQuit::SaveFailureChoice::cancel)));
                    if (choice == AppQuit::SaveFailureChoice::tryAgain)
                        QDir(dbPath).removeRecursively(); // the user made room
                    QTimer::singleShot(0, [answer, choice] { answer(choice); });
                },
            .finish = [&](int status) { finished = status; },
        });
        quit.now();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!finished); // nothing waits for the answer
        if (quits) {
            TRY_COMPARE(finished, std::optional(0));
        } else {
            QTest::qWait(AppQuit::fallbackDelayMs + 100);
            QVERIFY(!finished);
            QVERIFY(!quit.isQuitting());
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Couldn't save: ")));
        // Shown once, in the quit question, not again in the window's alert.
        QVERIFY(!store.lastError());
        QCOMPARE(QFileInfo(dbPath).isFile(), saved);
        if (saved)
            QCOMPARE(decodeFile(dbPath).settings.businessName, QStringLiteral("Pending"));
    }

    // The forced exit, a second after a quit that didn't end, or at a second termination signal
    // while the first one's quit still holds the window's thread (as a long save does): saved
    // before, said, and not a success. The second termination ends the process from the signal,
    // naming the password the first one was waiting for.
    void forcedExitIsNotASuccess_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("said");
        QTest::addColumn<QByteArray>("named"); // empty: nothing
        QTest::newRow("the quit's second over")
            << QStringLiteral("late") << QByteArray("quitting did not finish within a second")
            << QByteArray();
        QTest::newRow("a second termination")
            << QStringLiteral("terminated twice")
            << QByteArray("a second termination signal came while quitting")
            << QByteArray(
                   "Tamrel Studio: The password of “Web host” for Acme isn't saved: the keyring hadn't "
                   "taken it when the program was ended.\n");
    }
    void forcedExitIsNotASuccess() {
        QFETCH(QString, how);
        QFETCH(QByteArray, said);
        QFETCH(QByteArray, named);
        if (qEnvironmentVariableIsSet(childVariable)) {
            // The child: a pending change, then the forced exit.
            AppQuit::catchTerminations();
            StoreOptions options;
            options.folder = qEnvironmentVariable(childVariable);
            Store store(options);
            AppQuit quit;
            store.update([](Database& db) { db.settings.businessName = QStringLiteral("Forced"); });
            if (how == QLatin1String("late"))
                quit.forcedExit();
            static_cast<FakeKeyring&>(Keyring::system()).hold();
            QObject context;
            Credential webHost = Credential::create(CredentialKind::webHost);
            webHost.id = testId(101);
            store.update([&](Database& db) {
                Client client = Client::create(QStringLiteral("Acme"));
                client.id = testId(1);
                client.credentials = QList<Credential>{webHost};
                db.clients << client;
            });
            LoginVault::clients().setPassword(QStringLiteral("typed"), webHost.id, testId(1),
                                              QStringLiteral("Acme"), {webHost}, &context,
                                              [](std::optional<Vault::Failure>) {});
            ::raise(SIGTERM);
            // The first termination's quit saves at once.
            TRY_COMPARE(
                decodeFile(QDir(options.folder).filePath(QStringLiteral("db.json"))).settings.businessName,
                QStringLiteral("Forced"));
            std::fputs("quitting\n", stdout);
            std::fflush(stdout);
            // The window's thread held from here on: only the signal itself can end the process.
            for (;;)
                ::sleep(1);
        }
        QTemporaryDir data;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), data.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("AppQuitTest"),
                     QStringLiteral("forcedExitIsNotASuccess:") + QLatin1String(QTest::currentDataTag())});
        QVERIFY(child.waitForStarted());
        if (how != QLatin1String("late")) {
            QByteArray out;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    out += child.readAllStandardOutput();
                    return out.contains("quitting\n") || child.state() == QProcess::NotRunning;
                },
                30000));
            QVERIFY2(child.state() == QProcess::Running, out.constData());
            QVERIFY(::kill(pid_t(child.processId()), SIGTERM) == 0);
        }
        const bool ended = child.waitForFinished(20000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(ended, "the process outlived its second termination");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), AppQuit::forcedExitStatus);
        QVERIFY(child.exitCode() != 0);
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(errors.contains(said), errors.constData());
        if (!named.isEmpty())
            QVERIFY2(errors.contains(named), errors.constData());
        // It still saved on the way out.
        QCOMPARE(decodeFile(data.filePath(QStringLiteral("db.json"))).settings.businessName,
                 QStringLiteral("Forced"));
    }

    // A session's end or `kill` (SIGTERM) and a hang-up (a logout, a closed terminal) alike.
    void terminationSavesAndEndsCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSavesAndEndsCleanly() {
        QFETCH(int, signal);
        const QString program =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tamrel-studio"));
        if (!QFileInfo(program).isExecutable())
            QSKIP("the application binary is not built next to the tests");

        QTemporaryDir data;
        QTemporaryDir home;
        // A due recurring invoice: start-up makes its draft, a change not yet saved.
        Database db = studio();
        Client client = Client::create(QStringLiteral("Acme"));
        RecurringInvoice recurring = RecurringInvoice::create();
        recurring.clientId = client.id;
        recurring.lines = {InvoiceLine::create(QStringLiteral("Retainer"), 1, 500)};
        recurring.nextDate = QDateTime::currentDateTimeUtc().addDays(-3);
        db.clients = {client};
        db.recurring = {recurring};
        writeFile(data.filePath(QStringLiteral("db.json")), Json::encode(db));

        QProcess app;
        app.setProcessEnvironment(programEnvironment(data, home));
        app.start(program, {});
        QVERIFY(app.waitForStarted());
        // The daily copy is taken while the workspace loads, so the program is up by then.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(data.filePath(QStringLiteral("Backups"))).isEmpty(), 20000);
        QVERIFY(::kill(pid_t(app.processId()), signal) == 0);
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        const Database saved = decodeFile(data.filePath(QStringLiteral("db.json")));
        QCOMPARE(saved.invoices.size(), 1);
        QCOMPARE(saved.invoices[0].clientId, std::optional<QUuid>(client.id));
        QVERIFY(saved.recurring[0].nextDate > recurring.nextDate);
    }

    // The search index being made as the program ends, its thread held inside a record (an
    // invoice: its money is formatted next) for longer than the end waits for it: the process
    // ends as the quit said without destroying the statics that thread reads, however the end
    // came, and the workspace file keeps its bytes.
    void anIndexHeldAsTheProgramEnds_data() {
        QTest::addColumn<QByteArray>("how");
        QTest::addColumn<int>("status");
        QTest::newRow("the window closed") << QByteArray("close") << 0;
        QTest::newRow("a termination") << QByteArray("terminate") << 0;
        QTest::newRow("the display lost") << QByteArray("display") << 1;
    }
    void anIndexHeldAsTheProgramEnds() {
        QFETCH(QByteArray, how);
        QFETCH(int, status);
        const QString program =
            QCoreApplication::applicationDirPath() + QStringLiteral("/test_held_index_studio");
        QVERIFY(QFileInfo(program).isExecutable());

        QTemporaryDir data;
        QTemporaryDir home;
        Database db = studio();
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-0001");
        invoice.lines = {InvoiceLine::create(QStringLiteral("Glazing"), 2, 120)};
        db.invoices = {invoice};
        const QByteArray stored = Json::encode(db);
        const QString dbPath = data.filePath(QStringLiteral("db.json"));
        writeFile(dbPath, stored);

        QProcess app;
        QProcessEnvironment environment = programEnvironment(data, home);
        environment.insert(QStringLiteral("TAMREL_HELD_INDEX_END"), QString::fromLatin1(how));
        app.setProcessEnvironment(environment);
        app.start(program, {});
        QVERIFY(app.waitForStarted());
        const bool ended = app.waitForFinished(30000);
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        const QByteArray errors = app.readAllStandardError();
        QVERIFY2(ended, errors.constData());
        // The harness's own line, or a sanitizer's report of what the thread read.
        QVERIFY2(!errors.contains("statics went") && !errors.contains("Sanitizer") &&
                     !errors.contains("runtime error"),
                 errors.constData());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), status);
        QFile file(dbPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }
};

TAMREL_TEST(AppQuitTest)

} // namespace AppQuitTestFile
#include "AppQuitTest.moc"
