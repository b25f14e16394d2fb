#include "TestSupport.h"

#include "security/core/FakeKeyring.h"

#ifdef TAMREL_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {
struct Entry {
    const char* name;
    TestFactory factory;
};
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

namespace {
QString& settingsFolder() {
    static QString folder;
    return folder;
}
} // namespace

void setProcessSettingsFolder(const QString& folder) {
    settingsFolder() = folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString processSettingsFolder() {
    return settingsFolder();
}

bool registerTest(const char* name, TestFactory factory) {
    registry().push_back({name, factory});
    return true;
}

int main(int argc, char** argv) {
    // A fixed zone with summer time, so day rules are tested across a clock change.
    qputenv("TZ", "Europe/London");
    tzset();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The system trash and other per-user data go to a private folder, never the real home.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // Test mode puts every process's preferences in one shared file; tests running side by side
    // (one choosing the dark theme while another checks the default) would see each other's.
    static QTemporaryDir settingsHome;
    setProcessSettingsFolder(settingsHome.path());
    // No test reaches the user's keyring: the program's own services keep their items in memory.
    FakeKeyring keyring;
    Keyring::setSystem(&keyring);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
#ifdef TAMREL_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    // Core tests never create a widget; painting documents needs a GUI application only.
    QGuiApplication app(argc, argv);
#endif

    // "test_model CodecTest [functions…]" runs one class; other arguments go to Qt Test.
    const char* only = nullptr;
    for (const Entry& entry : registry())
        if (argc > 1 && qstrcmp(argv[1], entry.name) == 0)
            only = entry.name;
    if (only) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }

    int failures = 0;
    for (const Entry& entry : registry()) {
        if (only && qstrcmp(only, entry.name) != 0)
            continue;
        QTemporaryDir dataDir;
        qputenv("BRINDLEPAD_DATA_DIR", dataDir.path().toUtf8());
        std::unique_ptr<QObject> test(entry.factory());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
