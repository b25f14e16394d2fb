#include "TestSupport.h"

#include "FakeKeyring.h"

#ifdef TAMREL_TEST_WIDGETS
#include "ui/gui/WidgetPolicy.h"

#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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

namespace {
// Qt's own words when painting or laying out goes wrong. Qt only prints them and carries on (a
// second painter on a device paints nothing; a second layout is dropped), so a test whose widgets
// print one fails, as its screen is not what users should get. A test that means to provoke one
// says so with QTest::ignoreMessage.
const QRegularExpression& paintingOrLayoutWarning() {
    static const QStringList patterns{
        // "QPainter::begin: A paint device can only be painted by one painter at a time.",
        // "QPainter::setPen: Painter not active", "QPainter::end: Painter not active, aborted"
        QStringLiteral("QPainter::"),
        // The same from Qt's other painting classes: "QWidgetEffectSourcePrivate::pixmap: Painter
        // not active"
        QStringLiteral("\\w+::\\w+: Painter not active"),
        // "QPaintDevice: Cannot destroy paint device that is being painted"
        QStringLiteral("QPaintDevice: "),
        // "QBackingStore::endPaint() called with active painter; did you forget to destroy it…"
        QStringLiteral("QBackingStore::endPaint"),
        // "QWidget::repaint: Recursive repaint detected", "QWidget::paintEngine: Should no longer be
        // called", "QWidget::setLayout: Attempting to set QLayout \"\" on QWidget \"\", which already…"
        QStringLiteral("QWidget::(paintEngine|repaint|setLayout): "),
        // "QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout",
        // "QLayout::addChildWidget: QLabel \"\" is already in a layout; moved to new layout", and
        // the same from the box, grid, form and stacked layouts
        QStringLiteral("Q(Box|Grid|Form|Stacked)?Layout(::\\w+)?: "),
    };
    static const QRegularExpression pattern(QStringLiteral("^(?:") + patterns.join(u'|') + u')');
    return pattern;
}

QtMessageHandler qtTestHandler = nullptr;
int warningsBetweenTests = 0;

// Qt Test's own fail-on-warning list is emptied after every test function, so the frame hands it the
// patterns as such a warning comes: Qt Test then fails the function that printed it and names it.
// Only the test's own thread touches that list (widgets live there; Qt Test doesn't lock it).
void failOnPaintingOrLayoutWarnings(QtMsgType type, const QMessageLogContext& context,
                                    const QString& message) {
    if (type == QtWarningMsg && paintingOrLayoutWarning().match(message).hasMatch() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        if (QTest::currentTestFunction())
            QTest::failOnWarning(paintingOrLayoutWarning());
        else
            ++warningsBetweenTests;
    }
    qtTestHandler(type, context, message);
}

// Runs one test class as QTest::qExec does, failing it on painting and layout warnings; also on
// those printed outside its functions (as the class and its widgets are destroyed).
int runFailingOnWarnings(std::unique_ptr<QObject> test, int argc, char** argv) {
    QTest::qInit(test.get(), argc, argv);
    qtTestHandler = qInstallMessageHandler(failOnPaintingOrLayoutWarnings);
    warningsBetweenTests = 0;
    int failures = QTest::qRun();
    test.reset();
    if (warningsBetweenTests > 0) {
        qtTestHandler(QtCriticalMsg, QMessageLogContext(),
                      QStringLiteral("FAIL! %1 painting or layout warning(s) outside the test functions")
                          .arg(warningsBetweenTests));
        ++failures;
    }
    qInstallMessageHandler(qtTestHandler);
    QTest::qCleanup();
    return failures;
}
} // namespace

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
    // Every screen test runs the widgets users get: what the program installs on each widget.
    WidgetPolicy::install();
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
        failures += runFailingOnWarnings(std::unique_ptr<QObject>(entry.factory()), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
