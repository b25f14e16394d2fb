/*
 * Checks when the card about teams is shown, which depends on the first launch recorded in the
 * settings, the current time, an earlier dismissal and an environment variable. Tests put these in
 * place first and then build a Footer, whose card must already be in the right state. The settings
 * are sent to a temporary folder for the whole class, and the clock and the variable are reset
 * around each test.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "model/core/Clock.h"
#include "settings/core/TamrelTeams.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace TeamsCardTestFile {

// The sidebar's footer: the card over a plain column.
struct Footer {
    // The stretch goes in before the card and pushes it to the bottom of the column.
    Footer() {
        auto* column = new QVBoxLayout(&window);
        card = new TeamsCard(store);
        column->addStretch(1);
        column->addWidget(card);
        window.resize(210, 200);
        window.show();
    }
    // Destruction runs from the bottom up: the window takes the card with it, then the store
    // closes, and the folder goes last.
    FreshDataDir dir;
    Store store{dir.options()};
    QWidget window;
    TeamsCard* card = nullptr;
};

class TeamsCardTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settingsDir;

    // Starts from cleared settings, so a dismissal or date from an earlier test can't leak in. An
    // invalid QVariant leaves the key out altogether, which is the case of nothing recorded.
    void store(const QVariant& firstLaunch, bool dismissed = false) {
        QSettings settings;
        settings.clear();
        if (firstLaunch.isValid())
            settings.setValue(QLatin1String(TamrelTeams::firstLaunchKey), firstLaunch);
        if (dismissed)
            TamrelTeams::dismiss(settings);
    }

private Q_SLOTS:
    void initTestCase() {
        // The user's settings go to a folder of this test, never the real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        // setPath() works per format, so the INI format needs its own call. Both must run before a
        // test creates a QSettings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        Themes::install();
    }
    // The temporary folder is deleted with this object, so the settings are pointed back to the
    // folder of the process for whatever runs next.
    void cleanupTestCase() { setProcessSettingsFolder(processSettingsFolder()); }
    void init() {
        Clock::setNow(localTime(2025, 3, 10, 9, 0));
        // A value inherited from the shell could force the card to show, so each test starts
        // without the variable.
        qunsetenv("TAMREL_TEAMS_CARD");
    }
    void cleanup() {
        Clock::setNow(std::nullopt);
        qunsetenv("TAMREL_TEAMS_CARD");
    }

    // In use since earlier: the card shows its text and the link to the page about teams.
    void shownAfterTheFirstLaunch() {
        // An hour before the fixed time of 9:00 is enough, so the first launch may be on the same
        // day.
        store(localTime(2025, 3, 10, 8, 0));
        Footer footer;
        QVERIFY(footer.card->isVisible());
        QCOMPARE(footer.card->titleLabel()->text(), QStringLiteral("Working with a team?"));
        QCOMPARE(footer.card->moreLink()->text(), QStringLiteral("Find out more"));
        QCOMPARE(footer.card->moreLink()->toolTip(), QStringLiteral("https://tamrel.studio/teams"));
        QCOMPARE(footer.card->closeButton()->toolTip(), QStringLiteral("Hide this for good"));
        QCOMPARE(footer.card->closeButton()->accessibleName(), QStringLiteral("Close"));
    }

    // The close button hides it at once and on every later launch.
    void closedForGood() {
        store(localTime(2025, 3, 1));
        {
            // The first footer and its store are gone before the second is built, as between two
            // launches of the app. Only the settings carry the dismissal over.
            Footer footer;
            QTest::mouseClick(footer.card->closeButton(), Qt::LeftButton);
            QVERIFY(footer.card->isHidden());
        }
        QVERIFY(QSettings().value(QLatin1String(TamrelTeams::dismissedKey)).toBool());
        // The variable can override a missing or later date, but not a dismissal, so the card must
        // stay hidden here.
        qputenv("TAMREL_TEAMS_CARD", "1");
        Footer later;
        QVERIFY(later.card->isHidden());
    }

    // No date, a date ahead or a text keep it hidden unless TAMREL_TEAMS_CARD is "1".
    void hiddenUntilInUse_data() {
        QTest::addColumn<QVariant>("firstLaunch");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("shown");
        // One day after the fixed time, so this first launch still lies in the future.
        const QVariant ahead(localTime(2025, 3, 11));
        QTest::newRow("nothing recorded") << QVariant() << QByteArray() << false;
        QTest::newRow("a date ahead") << ahead << QByteArray() << false;
        QTest::newRow("a text") << QVariant(QStringLiteral("March")) << QByteArray() << false;
        QTest::newRow("a date ahead, variable 1") << ahead << QByteArray("1") << true;
        // Only the exact value "1" counts, so another word such as "yes" leaves the date to
        // decide.
        QTest::newRow("a date ahead, variable yes") << ahead << QByteArray("yes") << false;
    }
    void hiddenUntilInUse() {
        QFETCH(QVariant, firstLaunch);
        QFETCH(QByteArray, variable);
        QFETCH(bool, shown);
        store(firstLaunch);
        // An empty value in the row means that the variable stays unset, as init() left it.
        if (!variable.isEmpty())
            qputenv("TAMREL_TEAMS_CARD", variable);
        Footer footer;
        QCOMPARE(footer.card->isVisible(), shown);
    }

    void looks_data() { Shots::themeRows(); }
    void looks() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        // More than two months before the fixed time and not dismissed, so the card shows without
        // the variable.
        store(localTime(2025, 1, 2));
        Footer footer;
        VERIFY_EXPOSED(&footer.window);
        Shots::look(&footer.window, QStringLiteral("teams-card") + suffix, dark,
                    QStringLiteral("Working with a team?"));
        // Goes back to the light theme after the dark row.
        Shots::applyTheme(false);
    }
};

TAMREL_TEST(TeamsCardTest)

} // namespace TeamsCardTestFile
#include "TeamsCardTest.moc"
