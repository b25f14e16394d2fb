#include "StoreTesting.h"
#include "TestSupport.h"
#include "ToolRun.h"
#include "XDesk.h"

#include "app/core/RunningCopy.h"
#include "app/gui/AppLaunch.h"
#include "app/gui/ComeForward.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "settings/gui/FirstRunSetupSheet.h"
#include "store/core/Store.h"
#include "store/gui/RestoreBackupSheet.h"
#include "tasks/gui/TaskEditor.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

#include <xcb/xcb.h>

// Runs under a real window manager on a private X server (ModalFrontTest.sh): an alert over a
// sheet, and the sheet itself, stand in front of the main window and hold its keyboard however the
// window comes forward.
namespace ModalFrontTestFile {

// A data file the program can't read: a launch on it opens the first-run sheet with an alert over it.
constexpr const char* unreadableFile =
    R"({"clients": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Acme", "status": "Active"}]})";

// A place for another program's window in a corner of the screen that none of `covered` (frames
// of the program's windows) reaches: some window managers stack a window that opens while another
// has the keyboard under that one, and a click on it must land on it.
QRect aFreeCorner(const QList<QRect>& covered) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size(220, 160);
    // Room for the window manager's frame round it.
    const QRect inner = screen.adjusted(20, 50, -20, -20);
    for (const QPoint& at : {QPoint(inner.right() - size.width(), inner.bottom() - size.height()),
                             QPoint(inner.left(), inner.bottom() - size.height()), inner.topLeft(),
                             QPoint(inner.right() - size.width(), inner.top())}) {
        const QRect place(at, size);
        const QRect framed = place.adjusted(-10, -40, 10, 10);
        if (std::none_of(covered.begin(), covered.end(),
                         [&](const QRect& r) { return r.intersects(framed); }))
            return place;
    }
    return {};
}

QString describe(const QRect& r) {
    return QStringLiteral("no free corner beside %1×%2 at %3,%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

// Whether the X server delivered a click to one window (the window manager has had it first).
// Qt takes the pointer through XInput 2, whose button events carry the window at the place of the
// core event's.
class ClicksOn : public QAbstractNativeEventFilter {
public:
    explicit ClicksOn(const QWidget* window) : m_window(xcb_window_t(window->winId())) {
        const QByteArray name("XInputExtension");
        xcb_query_extension_reply_t* input = xcb_query_extension_reply(
            XDesk::connection(),
            xcb_query_extension(XDesk::connection(), uint16_t(name.size()), name.constData()), nullptr);
        m_input = input && input->present ? input->major_opcode : 0;
        free(input);
        qApp->installNativeEventFilter(this);
    }
    ~ClicksOn() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_BUTTON_RELEASE &&
            reinterpret_cast<const xcb_button_release_event_t*>(event)->event == m_window)
            clicked = true;
        if (kind == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const XInputButton*>(event);
            if (m_input && generic->extension == m_input && generic->eventType == xinputButtonRelease &&
                generic->event == m_window)
                clicked = true;
        }
        return false;
    }
    bool clicked = false;

private:
    // The head of XInput 2's button events.
    struct XInputButton {
        uint8_t responseType;
        uint8_t extension;
        uint16_t sequence;
        uint32_t length;
        uint16_t eventType;
        uint16_t device;
        uint32_t time;
        uint32_t detail;
        uint32_t root;
        uint32_t event;
    };
    static constexpr uint16_t xinputButtonRelease = 5;
    xcb_window_t m_window;
    uint8_t m_input = 0;
};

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
            dir.write(QStringLiteral("db.json"), unreadableFile);
        Store store{dir.options()};
        AppLaunch::loaded(store, {QStringLiteral("tamrel-studio")});
        if (opening == u"restore")
            store.setShowSetup(false);
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        if (opening == u"restore")
            store.setShowRestore(true);
        // The first-run sheet is deleted once closed.
        const QPointer<QDialog> sheet = opening == u"restore"
                                            ? static_cast<QDialog*>(openSheet<RestoreBackupSheet>(window))
                                            : openSheet<FirstRunSetupSheet>(window);
        QVERIFY(sheet);
        VERIFY_EXPOSED(sheet);
        if (opening != u"unreadable") {
            // A folder where the file goes: the write fails.
            QVERIFY(QFile::remove(dir.file(QStringLiteral("db.json"))));
            QVERIFY(QDir().mkdir(dir.file(QStringLiteral("db.json"))));
            store.saveNow();
        }
        QVERIFY(store.lastError());

        TRY_VERIFY(window.content()->errorAlert() && window.content()->errorAlert()->isVisible());
        QMessageBox* alert = window.content()->errorAlert();
        QVERIFY(alert->text().startsWith(opening == u"unreadable"
                                             ? QStringLiteral("Your data file couldn't be read")
                                             : QStringLiteral("Couldn't save: ")));
        QCOMPARE(alert->parentWidget(), sheet.data());
        QCOMPARE(alert->windowHandle()->transientParent(), sheet->windowHandle());
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(alert), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(alert, {sheet, &window}), busyMachineMs);
        QVERIFY(XDesk::inFront(sheet, {&window}));

        VERIFY_RAN(XDesk::typeKey("Return"));
        TRY_VERIFY(!window.content()->errorAlert());
        QVERIFY(!store.lastError());
        // The window manager may have picked the blocked window first: the sheet ends up with the keys.
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(sheet), busyMachineMs);
        QCOMPARE(QApplication::activeModalWidget(), sheet.data());
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(sheet, {&window}), busyMachineMs);
        VERIFY_RAN(XDesk::typeKey("Escape"));
        TRY_VERIFY(!sheet || !sheet->isVisible());
    }

    // A click on the sheet the alert stands over, beside the alert (or back from another window)
    // leaves the keyboard with the alert, not with the sheet it blocks: Enter closes it.
    void aClickOnTheSheetLeavesTheKeyboardWithItsAlert_data() {
        QTest::addColumn<bool>("fromAnotherWindow");
        QTest::newRow("beside the alert") << false;
        QTest::newRow("back from another window") << true;
    }
    void aClickOnTheSheetLeavesTheKeyboardWithItsAlert() {
        QFETCH(bool, fromAnotherWindow);
        FreshDataDir dir;
        dir.write(QStringLiteral("db.json"), unreadableFile);
        Store store{dir.options()};
        AppLaunch::loaded(store, {QStringLiteral("tamrel-studio")});
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        FirstRunSetupSheet* sheet = openSheet<FirstRunSetupSheet>(window);
        QVERIFY(sheet);
        TRY_VERIFY(window.content()->errorAlert() && window.content()->errorAlert()->isVisible());
        QMessageBox* alert = window.content()->errorAlert();
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(alert), busyMachineMs);

        // Frames where the X server has them: Qt's can be read while a window manager frames them.
        QList<QRect> covering{XDesk::frameOnScreen(*alert)};
        std::optional<XDesk::OtherProgram> other;
        if (fromAnotherWindow) {
            const QRect place = aFreeCorner({XDesk::frameOnScreen(*sheet), XDesk::frameOnScreen(*alert)});
            QVERIFY2(!place.isEmpty(), qPrintable(describe(XDesk::frameOnScreen(*sheet))));
            other.emplace(XDesk::OtherProgram::placedAt(place));
            QTRY_VERIFY_WITH_TIMEOUT(other->shown(), busyMachineMs);
            QVERIFY2(XDesk::programSettles(alert), "the X server never answered the program");
            other->takeKeyboard();
            QTRY_VERIFY_WITH_TIMEOUT(XDesk::focus() == other->id(), busyMachineMs);
            covering << other->area();
        }
        ClicksOn clicks(sheet);
        VERIFY_RAN(XDesk::clickBeside(sheet, covering));
        QTRY_VERIFY_WITH_TIMEOUT(clicks.clicked, busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(alert), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(alert, {sheet, &window}), busyMachineMs);

        VERIFY_RAN(XDesk::typeKey("Return"));
        TRY_VERIFY(!window.content()->errorAlert());
        QVERIFY(!store.lastError());
    }

    // The window takes the keyboard as it first shows and as a sheet over it closes, with no
    // window manager as with one: Ctrl+N, typed then, opens the new task's sheet.
    void theWindowTakesTheKeyboard_data() {
        QTest::addColumn<QString>("closing");
        QTest::newRow("at launch") << QString();
        QTest::newRow("a sheet closed with Enter") << QStringLiteral("Return");
        QTest::newRow("a sheet closed with Escape") << QStringLiteral("Escape");
    }
    void theWindowTakesTheKeyboard() {
        QFETCH(QString, closing);
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesk::hasKeyboard(&window), "the keyboard in the first window",
                                  busyMachineMs);
        if (!closing.isEmpty()) {
            store.setShowRestore(true);
            QDialog* sheet = openSheet<RestoreBackupSheet>(window);
            QVERIFY(sheet);
            QTRY_VERIFY2_WITH_TIMEOUT(XDesk::hasKeyboard(sheet), "the keyboard in the sheet", busyMachineMs);
            VERIFY_RAN(XDesk::typeKey(qPrintable(closing)));
            QTRY_VERIFY2_WITH_TIMEOUT(!openSheet<RestoreBackupSheet>(window), "the sheet closed",
                                      busyMachineMs);
            QTRY_VERIFY2_WITH_TIMEOUT(XDesk::hasKeyboard(&window), "the keyboard back in the window",
                                      busyMachineMs);
        }
        QVERIFY(window.isAncestorOf(QApplication::focusWidget()));
        VERIFY_RAN(XDesk::typeKey("ctrl+n"));
        QTRY_VERIFY2_WITH_TIMEOUT(openSheet<TaskEditor>(window), "the new task's sheet", busyMachineMs);
        TaskEditor* editor = openSheet<TaskEditor>(window);
        QTRY_VERIFY2_WITH_TIMEOUT(XDesk::hasKeyboard(editor), "the keyboard in the new task's sheet",
                                  busyMachineMs);
        VERIFY_RAN(XDesk::typeKey("Escape"));
        QTRY_VERIFY2_WITH_TIMEOUT(!openSheet<TaskEditor>(window), "the new task's sheet closed",
                                  busyMachineMs);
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
        if (how == u"restore" && !XDesk::managed())
            QSKIP("minimising is the window manager's");
        FreshDataDir dir;
        RunningCopy copy(QDBusConnection::sessionBus());
        if (how == u"handover")
            QVERIFY(!copy.claim(dir.path()));
        Store store{dir.options()};
        MainWindow window(store);
        ComeForward::follow(copy, window);
        window.show();
        VERIFY_EXPOSED(&window);
        store.setShowRestore(true);
        QDialog* sheet = openSheet<RestoreBackupSheet>(window);
        QVERIFY(sheet);
        VERIFY_EXPOSED(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(sheet), busyMachineMs);

        QWidget other;
        other.resize(1000, 700);
        std::optional<XDesk::OtherProgram> program;
        WId elsewhere = 0;
        if (how == u"restore") {
            // The user's hand comes after what the program asked as the sheet took the keyboard, and
            // after the window manager has put the sheet away with the window.
            QVERIFY2(XDesk::programSettles(sheet), "the X server never answered the program");
            XDesk::taskbarMinimises(&window);
            QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(!XDesk::viewable(sheet->winId()), busyMachineMs);
            QVERIFY2(XDesk::programSettles(sheet), "the X server never answered the program");
            XDesk::taskbarActivates(&window);
        } else if (how == u"switch") {
            other.show();
            VERIFY_EXPOSED(&other);
            other.activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(&other), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(&other, {sheet, &window}), busyMachineMs);
            elsewhere = other.winId();
            // With no window manager there is no taskbar: the program itself asks.
            if (XDesk::managed())
                XDesk::taskbarActivates(&window);
            else
                window.activateWindow();
        } else {
            // The user works in another program when a later launch on the folder hands over.
            const QRect place = aFreeCorner({XDesk::frameOnScreen(*sheet)});
            QVERIFY2(!place.isEmpty(), qPrintable(describe(XDesk::frameOnScreen(*sheet))));
            program.emplace(XDesk::OtherProgram::placedAt(place));
            QTRY_VERIFY_WITH_TIMEOUT(program->shown(), busyMachineMs);
            QVERIFY2(XDesk::programSettles(sheet), "the X server never answered the program");
            program->takeKeyboard();
            QTRY_VERIFY_WITH_TIMEOUT(XDesk::focus() == program->id(), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(program->id(), {sheet->winId(), window.winId()}),
                                     busyMachineMs);
            elsewhere = program->id();
            // What the later launch sends, from a connection of its own.
            QDBusConnection second =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second launch"));
            QDBusMessage call = QDBusMessage::createMethodCall(
                RunningCopy::busName(QFileInfo(dir.path()).canonicalFilePath()), RunningCopy::objectPath(),
                QStringLiteral("org.VedoveRevuze.TamrelStudio.Window"), QStringLiteral("Activate"));
            call << RunningCopy::platformData();
            const QDBusPendingCall handedOver = second.asyncCall(call);
            QTRY_VERIFY2_WITH_TIMEOUT(handedOver.isFinished(), "the second launch's call was not answered",
                                      busyMachineMs);
            QVERIFY2(!handedOver.isError(), qPrintable(handedOver.error().message()));
            QDBusConnection::disconnectFromBus(QStringLiteral("second launch"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::hasKeyboard(sheet), busyMachineMs);
        QVERIFY(!window.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(XDesk::inFront(sheet->winId(), {window.winId(), elsewhere}), busyMachineMs);

        VERIFY_RAN(XDesk::typeKey("Escape"));
        TRY_VERIFY(!store.showRestore());
        QVERIFY(!openSheet<RestoreBackupSheet>(window));
    }
};

} // namespace ModalFrontTestFile

using ModalFrontTestFile::ModalFrontTest;
TAMREL_TEST(ModalFrontTest)
#include "ModalFrontTest.moc"
