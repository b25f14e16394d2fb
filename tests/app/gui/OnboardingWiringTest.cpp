#include "TestSupport.h"

#include "app/gui/AppLaunch.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "model/core/Json.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace OnboardingWiringTestFile {

// Set in the child process of aKilledSetupComesBack: the data folder it works in.
const char* killedChildVariable = "TAMREL_KILLED_SETUP_CHILD";

class OnboardingWiringTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settingsDir;

private Q_SLOTS:
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        Themes::install();
    }

    // A first launch opens the setup sheet over the window; "Set up later" closes it for good.
    void theSetupSheetOpensOnAFirstLaunch() {
        FreshDataDir dir;
        const QStringList arguments{QStringLiteral("tamrel-studio")};
        Store store{AppLaunch::storeOptions(arguments)};
        AppLaunch::loaded(store, arguments);
        QVERIFY(store.showSetup());
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        auto* sheet = window.findChild<FirstRunSetupSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QTest::mouseClick(sheet->laterButton(), Qt::LeftButton);
        QVERIFY(!store.showSetup());
        QCOMPARE(store.db().settings.setupDone, std::optional<bool>(true));
    }

    // The command that asks for the sheet again (the Settings screen's) gets it with today's values.
    void askedForAgain() {
        FreshDataDir dir;
        Store store{dir.options()};
        store.update([](Database& db) {
            db.settings.businessName = QStringLiteral("Lumen Studio");
            db.settings.setupDone = true;
        });
        MainWindow window(store);
        window.show();
        QVERIFY(!window.findChild<FirstRunSetupSheet*>());
        store.setShowSetup(true);
        auto* sheet = window.findChild<FirstRunSetupSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->businessNameField()->text(), QStringLiteral("Lumen Studio"));
        QVERIFY(sheet->startButton()->isEnabled());
        QTest::mouseClick(sheet->startButton(), Qt::LeftButton);
        QVERIFY(!store.showSetup());
    }

    // The program killed (a crash, power loss) while the setup sheet is open, after a name was
    // typed: the workspace on disk never holds a blank name, so the next launch asks again unless
    // a real name was given. The child is this test run as the program starts itself; the parent
    // kills it with SIGKILL once its last change is on disk, then launches again.
    void aKilledSetupComesBack_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("sheetBack");
        QTest::newRow("name typed and deleted") << ""
                                                << "My Agency" << true;
        QTest::newRow("spaces") << "   "
                                << "My Agency" << true;
        QTest::newRow("a name") << "Lumen Studio"
                                << "Lumen Studio" << false;
    }
    void aKilledSetupComesBack() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, sheetBack);
        const QStringList arguments{QStringLiteral("tamrel-studio")};
        const auto onDisk = [](const QString& folder) {
            QFile file(folder + QStringLiteral("/db.json"));
            return file.open(QIODevice::ReadOnly)
                       ? std::optional(Json::decode<Database>(file.readAll()).settings.businessName)
                       : std::nullopt;
        };
        if (qEnvironmentVariableIsSet(killedChildVariable)) {
            // The test runner gives each class a data folder of its own: the parent's is wanted.
            qputenv("BRINDLEPAD_DATA_DIR", qgetenv(killedChildVariable));
            Store store{AppLaunch::storeOptions(arguments)};
            AppLaunch::loaded(store, arguments);
            MainWindow window(store);
            window.show();
            VERIFY_EXPOSED(&window);
            auto* sheet = window.findChild<FirstRunSetupSheet*>();
            QVERIFY(sheet && sheet->isVisible());
            QLineEdit* name = sheet->businessNameField();
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("x"));
            QTest::keyClick(name, Qt::Key_Backspace);
            QTest::keyClicks(name, typed);
            QCOMPARE(name->text(), typed);
            // Until the delayed save has written the last change.
            QTRY_VERIFY_WITH_TIMEOUT(onDisk(store.folder()) == store.db().settings.businessName, 30000);
            std::fputs("READY\n", stdout);
            std::fflush(stdout);
            QTest::qWait(120000); // killed long before
            QFAIL("not killed");
        }
        FreshDataDir dir;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(killedChildVariable), dir.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("OnboardingWiringTest"),
                     QStringLiteral("aKilledSetupComesBack:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForStarted());
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += child.readAllStandardOutput()).contains("READY\n") ||
                                     child.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(printed.contains("READY\n"), printed.constData());
        child.kill();
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(onDisk(dir.path()), std::optional(stored));

        // Launched again, as the program starts.
        Store store{AppLaunch::storeOptions(arguments)};
        AppLaunch::loaded(store, arguments);
        QCOMPARE(store.showSetup(), sheetBack);
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        auto* sheet = window.findChild<FirstRunSetupSheet*>();
        QCOMPARE(sheet && sheet->isVisible(), sheetBack);
    }

    // The card about team use sits in the sidebar's footer.
    void theTeamsCardIsInTheSidebar() {
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        QVERIFY(window.content()->sidebar()->findChild<TeamsCard*>());
    }
};

TAMREL_TEST(OnboardingWiringTest)

} // namespace OnboardingWiringTestFile
#include "OnboardingWiringTest.moc"
