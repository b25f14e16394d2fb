#include "TestSupport.h"

#include "app/gui/AppLaunch.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace OnboardingWiringTestFile {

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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
