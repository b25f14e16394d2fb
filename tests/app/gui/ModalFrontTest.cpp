#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/core/RunningCopy.h"
#include "app/gui/AppLaunch.h"
#include "app/gui/ComeForward.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "store/core/Store.h"
#include "store/gui/RestoreBackupSheet.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

// Runs under a real window manager on a private X server (ModalFrontTest.sh): an alert over a
// sheet, and the sheet itself, stand in front of the main window and hold its keyboard however the
// window comes forward.
namespace ModalFrontTestFile {

// A window manager can take a moment to stack and focus.
constexpr int managerMs = 10000;

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The windows from the bottom of the stack to the top: as the window manager keeps them, or with
// none, as the X server has them.
QList<WId> stacking() {
    QList<WId> ids;
    const QString managed = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                          QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (const qsizetype hash = managed.indexOf(u'#'); hash >= 0) {
        for (const QString& id : managed.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
            ids << id.trimmed().toULongLong(nullptr, 16);
        return ids;
    }
    // The root's children, from the top down.
    const QString tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    for (const QString& line : tree.split(u'\n')) {
        const QString item = line.trimmed();
        if (item.startsWith(QLatin1String("0x")))
            ids.prepend(item.section(u' ', 0, 0).toULongLong(nullptr, 16));
    }
    return ids;
}

bool hasWindowManager() {
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

// True when `upper` stands over every one of `lower` on the screen.
bool inFront(const QWidget* upper, const QList<const QWidget*>& lower) {
    const QList<WId> stack = stacking();
    const qsizetype at = stack.indexOf(upper->winId());
    if (at < 0)
        return false;
    for (const QWidget* under : lower)
        if (stack.indexOf(under->winId()) > at)
            return false;
    return true;
}

// What a taskbar sends the window manager for `window`: bring it forward, or minimise it.
void pager(const QWidget* window, const char* message, quint32 first) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QByteArray name(message);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom->atom;
    event.data.data32[0] = first;
    event.data.data32[1] = XCB_CURRENT_TIME;
    free(atom);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}
void taskbarActivates(const QWidget* window) {
    pager(window, "_NET_ACTIVE_WINDOW", 2);
}
void taskbarMinimises(const QWidget* window) {
    pager(window, "WM_CHANGE_STATE", 3); // IconicState
}

// The key goes where the keyboard is, not to a widget the test picks.
void pressKey(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no widget has the keyboard");
    QTest::keyClick(focus, key);
}

template <class Sheet> Sheet* openSheet(const MainWindow& window) {
    for (Sheet* sheet : window.findChildren<Sheet*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

class ModalFrontTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server with a window manager: run through ModalFrontTest.sh");
        Themes::install();
    }

    // The alert that tells of a failure while a sheet is open stands over that sheet, with the
    // keyboard: Enter closes it. Then the sheet is in front again and takes the keyboard back.
    void anAlertStandsOverTheOpenSheet_data() {
        QTest::addColumn<QString>("opening");
        QTest::newRow("an unreadable data file at launch, the first-run sheet")
            << QStringLiteral("unreadable");
        QTest::newRow("a failed save, the first-run sheet") << QStringLiteral("setup");
        QTest::newRow("a failed save, the restore sheet") << QStringLiteral("restore");
    }
    void anAlertStandsOverTheOpenSheet() {
        QFETCH(QString, opening);
        FreshDataDir dir;
        if (opening == u"unreadable")
            dir.write(QStringLiteral("db.json"),
                      R"({"clients": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Acme",
                          "status": "Active"}]})");
        Store store{dir.options()};
        AppLaunch::loaded(store, {QStringLiteral("tamrel-studio")});
        if (opening == u"restore")
            store.setShowSetup(false);
        MainWindow window(store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (opening == u"restore")
            store.setShowRestore(true);
        QDialog* sheet = opening == u"restore" ? static_cast<QDialog*>(openSheet<RestoreBackupSheet>(window))
                                               : openSheet<FirstRunSetupSheet>(window);
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        if (opening != u"unreadable") {
            // A folder where the file goes: the write fails.
            QVERIFY(QFile::remove(dir.file(QStringLiteral("db.json"))));
            QVERIFY(QDir().mkdir(dir.file(QStringLiteral("db.json"))));
            store.saveNow();
        }
        QVERIFY(store.lastError());

        QTRY_VERIFY(window.content()->errorAlert() && window.content()->errorAlert()->isVisible());
        QMessageBox* alert = window.content()->errorAlert();
        QVERIFY(alert->text().startsWith(opening == u"unreadable"
                                             ? QStringLiteral("Your data file couldn't be read")
                                             : QStringLiteral("Couldn't save: ")));
        QCOMPARE(alert->parentWidget(), sheet);
        QCOMPARE(alert->windowHandle()->transientParent(), sheet->windowHandle());
        QTRY_VERIFY_WITH_TIMEOUT(alert->isActiveWindow(), managerMs);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(alert, {sheet, &window}), managerMs);
        QVERIFY(inFront(sheet, {&window}));

        pressKey(Qt::Key_Return);
        QTRY_VERIFY(!window.content()->errorAlert());
        QVERIFY(!store.lastError());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(sheet), managerMs);
        QCOMPARE(QApplication::activeModalWidget(), sheet);
        QVERIFY(!window.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(inFront(sheet, {&window}), managerMs);
    }

    // However the window comes forward again, the sheet open on it comes in front of it with the
    // keyboard: Escape closes it.
    void theSheetComesForwardWithItsWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("switched to another window and back") << QStringLiteral("switch");
        QTest::newRow("restored from minimised") << QStringLiteral("restore");
        QTest::newRow("handed over by a second launch") << QStringLiteral("handover");
    }
    void theSheetComesForwardWithItsWindow() {
        QFETCH(QString, how);
        if (how == u"restore" && !hasWindowManager())
            QSKIP("minimising is the window manager's");
        FreshDataDir dir;
        RunningCopy copy(QDBusConnection::sessionBus());
        if (how == u"handover")
            QVERIFY(!copy.claim(dir.path()));
        Store store{dir.options()};
        MainWindow window(store);
        ComeForward::follow(copy, window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        store.setShowRestore(true);
        QDialog* sheet = openSheet<RestoreBackupSheet>(window);
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->isActiveWindow(), managerMs);

        QWidget other;
        other.resize(1000, 700);
        if (how == u"restore") {
            taskbarMinimises(&window);
            QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), managerMs);
            taskbarActivates(&window);
        } else {
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            other.activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), managerMs);
            QTRY_VERIFY_WITH_TIMEOUT(inFront(&other, {sheet, &window}), managerMs);
            if (how == u"switch") {
                // With no window manager there is no taskbar: the program itself asks.
                if (hasWindowManager())
                    taskbarActivates(&window);
                else
                    window.activateWindow();
            } else {
                // What a later launch on the folder sends, from a connection of its own.
                QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                       QStringLiteral("second launch"));
                QDBusMessage call = QDBusMessage::createMethodCall(
                    RunningCopy::busName(QFileInfo(dir.path()).canonicalFilePath()),
                    RunningCopy::objectPath(), QStringLiteral("org.VedoveRevuze.TamrelStudio.Window"),
                    QStringLiteral("Activate"));
                call << RunningCopy::platformData();
                second.asyncCall(call);
                QDBusConnection::disconnectFromBus(QStringLiteral("second launch"));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(sheet), managerMs);
        QVERIFY(!window.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), managerMs);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(sheet, {&window, &other}), managerMs);

        pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!store.showRestore());
        QVERIFY(!openSheet<RestoreBackupSheet>(window));
    }
};

} // namespace ModalFrontTestFile

using ModalFrontTestFile::ModalFrontTest;
TAMREL_TEST(ModalFrontTest)
#include "ModalFrontTest.moc"
