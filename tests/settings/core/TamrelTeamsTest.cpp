/*
 * Checks, with a settings file of its own for each row, when the card shows, and that the
 * first-launch date is written only when nothing is stored yet. The tests write through one
 * QSettings object and read through another, so nothing rides on an object kept open between the
 * two. The time, the variable's value and the argument list are passed to the code under test as
 * parameters, so the results don't hang on the machine's clock or environment.
 */
#include "TestSupport.h"

#include "settings/core/TamrelTeams.h"

#include <QSettings>
#include <QTest>

namespace TamrelTeamsTestFile {

// The one clock reading shared by the tests: past and future dates are placed around it, and a
// first launch is expected to store exactly this value.
const QDateTime now = localTime(2025, 3, 10, 9, 0);

// The user's settings as a file of the test's own, read back by a second object, as a later
// launch reads them.
struct SettingsFile {
    // Stays above path: members are initialised in the order declared, and path is built from dir.
    FreshDataDir dir;
    QString path = dir.file(QStringLiteral("settings.ini"));
    void write(const std::function<void(QSettings&)>& change) const {
        QSettings settings(path, QSettings::IniFormat);
        change(settings);
        settings.sync();
    }
    // A key that was never written comes back as an invalid QVariant.
    QVariant stored(const char* key) const {
        return QSettings(path, QSettings::IniFormat).value(QLatin1String(key));
    }
};

// Qt Test runs a slot named X_data first and then X once for each row it added.
class TamrelTeamsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // inUse and shown part ways only in the two dismissed rows: dismissing hides the card but
    // doesn't change how long the app has been in use.
    void card_data() {
        QTest::addColumn<QVariant>("firstLaunch");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("shown");
        // An invalid QVariant stands for a key that isn't there; card() then skips the setValue.
        const QVariant none;
        const QVariant today(now);
        const QVariant past(localTime(2024, 11, 2));
        const QVariant future(localTime(2025, 3, 11, 9, 0));
        const QStringList shot{QStringLiteral("--store-shot")};
        const QStringList plain;
        QTest::newRow("recorded a moment ago") << today << false << "" << plain << true << true;
        QTest::newRow("recorded months ago") << past << false << "" << plain << true << true;
        QTest::newRow("a date ahead: the clock was set back")
            << future << false << "" << plain << false << false;
        QTest::newRow("nothing recorded") << none << false << "" << plain << false << false;
        QTest::newRow("a text") << QVariant(QStringLiteral("last spring")) << false << "" << plain << false
                                << false;
        // The stored type decides, not whether the text could be parsed: the same day stored as a
        // date gives true in the row for months ago.
        QTest::newRow("a text that reads like a date")
            << QVariant(QStringLiteral("2024-11-02T12:00:00Z")) << false << "" << plain << false << false;
        QTest::newRow("--store-shot") << past << false << "" << shot << false << false;
        // The variable 1 outranks the argument, which by itself gives false in the row above.
        QTest::newRow("--store-shot with the variable 1") << past << false << "1" << shot << true << true;
        QTest::newRow("the variable 1 with nothing recorded")
            << none << false << "1" << plain << true << true;
        QTest::newRow("the variable 1 with a date ahead") << future << false << "1" << plain << true << true;
        // The date ahead gives false by itself, so this row would turn true if any text but 1 were
        // taken as an override.
        QTest::newRow("the variable yes") << future << false << "yes" << plain << false << false;
        QTest::newRow("dismissed") << past << true << "" << plain << true << false;
        QTest::newRow("dismissed, with the variable 1") << past << true << "1" << plain << true << false;
    }
    void card() {
        QFETCH(QVariant, firstLaunch);
        QFETCH(bool, dismissed);
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(bool, inUse);
        QFETCH(bool, shown);
        SettingsFile file;
        file.write([&](QSettings& settings) {
            if (firstLaunch.isValid())
                settings.setValue(QLatin1String(TamrelTeams::firstLaunchKey), firstLaunch);
            if (dismissed)
                TamrelTeams::dismiss(settings);
        });
        const QSettings later(file.path, QSettings::IniFormat);
        const QStringList launch = QStringList{QStringLiteral("tamrel-studio")} + arguments;
        QCOMPARE(TamrelTeams::hasBeenInUseLongEnough(later, now, variable, launch), inUse);
        QCOMPARE(TamrelTeams::showsCard(later, now, variable, launch), shown);
    }

    // The date is written once; whatever is stored, a date or not, stays.
    void recordFirstLaunch_data() {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("first launch") << QVariant() << QVariant(now);
        QTest::newRow("a date stays") << QVariant(localTime(2024, 11, 2)) << QVariant(localTime(2024, 11, 2));
        QTest::newRow("a text stays")
            << QVariant(QStringLiteral("last spring")) << QVariant(QStringLiteral("last spring"));
    }
    void recordFirstLaunch() {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        SettingsFile file;
        file.write([&](QSettings& settings) {
            if (before.isValid())
                settings.setValue(QLatin1String(TamrelTeams::firstLaunchKey), before);
        });
        file.write([](QSettings& settings) { TamrelTeams::recordFirstLaunch(settings, now); });
        QCOMPARE(file.stored(TamrelTeams::firstLaunchKey), after);
    }

    // On the very first launch the date is recorded before the window, so the card shows at once.
    void shownOnTheFirstLaunch() {
        SettingsFile file;
        // The date recorded and the time asked about are equal here, so a date counts as ahead
        // only when it is later than now.
        file.write([](QSettings& settings) { TamrelTeams::recordFirstLaunch(settings, now); });
        const QSettings later(file.path, QSettings::IniFormat);
        QVERIFY(TamrelTeams::showsCard(later, now, QString(), {QStringLiteral("tamrel-studio")}));
    }
};

TAMREL_TEST(TamrelTeamsTest)

} // namespace TamrelTeamsTestFile
#include "TamrelTeamsTest.moc"
