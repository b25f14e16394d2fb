#include "StoreTesting.h"
#include "TestSupport.h"
#include "ToolRun.h"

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
#include "ui/gui/ServerTime.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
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

xcb_connection_t* xConnection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t xRoot() {
    return xcb_setup_roots_iterator(xcb_get_setup(xConnection())).data->root;
}

xcb_atom_t atomNamed(const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        xConnection(), xcb_intern_atom(xConnection(), 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The windows a property of the root names, or none when the root has no such property. Asked of
// the X server on the program's own connection, as no program run beside it could fail to run.
std::optional<QList<WId>> rootWindows(const QByteArray& name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        xConnection(), xcb_get_property(xConnection(), 0, xRoot(), atomNamed(name), XCB_ATOM_WINDOW, 0, 4096),
        nullptr);
    std::optional<QList<WId>> windows;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        windows.emplace();
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            *windows << ids[i];
    }
    free(reply);
    return windows;
}

// The windows from the bottom of the stack to the top: as the window manager keeps them, or with
// none, as the X server has them.
QList<WId> stacking() {
    if (const std::optional<QList<WId>> managed = rootWindows("_NET_CLIENT_LIST_STACKING"))
        return *managed;
    // The root's children, from the bottom up.
    QList<WId> ids;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(xConnection(), xcb_query_tree(xConnection(), xRoot()), nullptr);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            ids << children[i];
    }
    free(tree);
    return ids;
}

bool hasWindowManager() {
    const std::optional<QList<WId>> check = rootWindows("_NET_SUPPORTING_WM_CHECK");
    return check && !check->isEmpty();
}

// True when `upper` stands over every one of `lower` on the screen.
bool inFront(WId upper, const QList<WId>& lower) {
    const QList<WId> stack = stacking();
    const qsizetype at = stack.indexOf(upper);
    if (at < 0)
        return false;
    for (const WId under : lower)
        if (stack.indexOf(under) > at)
            return false;
    return true;
}
bool inFront(const QWidget* upper, const QList<const QWidget*>& lower) {
    QList<WId> ids;
    for (const QWidget* under : lower)
        ids << under->winId();
    return inFront(upper->winId(), ids);
}

// What a taskbar sends the window manager for `window`: bring it forward, or minimise it.
void pager(WId window, const char* message, quint32 first) {
    xcb_connection_t* connection = xConnection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atomNamed(message);
    event.data.data32[0] = first;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, xRoot(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}
void taskbarActivates(WId window) {
    pager(window, "_NET_ACTIVE_WINDOW", 2);
}
void taskbarActivates(const QWidget* window) {
    taskbarActivates(window->winId());
}
void taskbarMinimises(const QWidget* window) {
    pager(window->winId(), "WM_CHANGE_STATE", 3); // IconicState
}

// The window the X server sends the keys to.
WId xFocus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(xConnection(), xcb_get_input_focus(xConnection()), nullptr);
    const WId focus = reply ? reply->focus : 0;
    free(reply);
    return focus;
}

// True when the keys a user types reach `window`: the X server sends them to it and the program
// has it active.
bool hasKeyboard(const QWidget* window) {
    return window->isActiveWindow() && xFocus() == window->winId();
}

// Whether the X server shows `window`: a window manager unmaps a minimised window and its sheets.
bool xViewable(const QWidget* window) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        xConnection(), xcb_get_window_attributes(xConnection(), xcb_window_t(window->winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

// What the program asked of the X server so far is answered and acted on: a question asked after
// it is answered after it. The user turns to another program only after that, as no hand is faster.
void programSettles(QWidget* window) {
    QObject context;
    bool answered = false;
    QTimer::singleShot(
        0, &context, [&] { ServerTime::refresh(window, &context, [&answered](bool) { answered = true; }); });
    QTRY_VERIFY_WITH_TIMEOUT(answered, busyMachineMs);
}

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

// What the user's hands do, through the X server as a mouse and a keyboard would (the keys go
// wherever the X server sends them): xdotool, which has to run and end well, or the test fails
// saying so. A run that failed sent nothing and is run again.
ToolRun hands(const QStringList& arguments) {
    ToolOptions options;
    options.tries = 3;
    return runTool(QStringLiteral("xdotool"), arguments, options);
}

// A click of the mouse's first button at `at` on the screen.
[[nodiscard]] ToolRun click(QPoint at) {
    return hands({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                  QStringLiteral("click"), QStringLiteral("1")});
}

// A window of another program, on an X connection of its own: when it takes the keyboard, the
// program under test hears of it only as the keyboard leaving, with no time of the change.
class OtherProgram {
public:
    explicit OtherProgram(QRect place = {0, 0, 1000, 700}) : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t background[] = {screen->white_pixel};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(place.x()),
                          int16_t(place.y()), uint16_t(place.width()), uint16_t(place.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, background);
        // Where the user put it: a window manager places it there, not where it likes.
        const uint32_t hints[18] = {1 | 2, uint32_t(place.x()), uint32_t(place.y()), uint32_t(place.width()),
                                    uint32_t(place.height())}; // USPosition | USSize
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    WId id() const { return m_window; }
    // Where it lies on the screen, with room for a window manager's frame.
    QRect area() {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, m_window, geometry->root, 0, 0), nullptr);
        const QRect client(at->dst_x, at->dst_y, geometry->width, geometry->height);
        free(at);
        free(geometry);
        return client.adjusted(-10, -40, 10, 10);
    }
    // Mapped, by the window manager once it manages the window.
    bool shown() {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable && (!hasWindowManager() || stacking().contains(id()));
    }
    // The user turns to it: through its taskbar entry, which the window manager answers, or with
    // none, the program takes the keyboard itself from the X server. Not with a click: a window
    // manager may open it under the program's windows, and the main window covers the screen.
    void takeKeyboard() {
        if (hasWindowManager()) {
            taskbarActivates(id());
            return;
        }
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
};

[[nodiscard]] ToolRun typeKey(const char* key) {
    return hands({QStringLiteral("key"), QString::fromLatin1(key)});
}

// Whether the X server delivered a click to one window (the window manager has had it first).
// Qt takes the pointer through XInput 2, whose button events carry the window at the place of the
// core event's.
class ClicksOn : public QAbstractNativeEventFilter {
public:
    explicit ClicksOn(const QWidget* window) : m_window(xcb_window_t(window->winId())) {
        const QByteArray name("XInputExtension");
        xcb_query_extension_reply_t* input = xcb_query_extension_reply(
            xConnection(), xcb_query_extension(xConnection(), uint16_t(name.size()), name.constData()),
            nullptr);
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

// A click on `window` where no part of `covering` lies over it.
[[nodiscard]] ToolRun clickBeside(const QWidget* window, const QList<QRect>& covering) {
    const QRect area = window->geometry().adjusted(8, 8, -8, -8);
    for (const QPoint& at : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        if (std::none_of(covering.begin(), covering.end(),
                         [&](const QRect& over) { return over.contains(at); }))
            return click(at);
    }
    ToolRun none;
    none.failure = QStringLiteral("no place on the window is left to click");
    return none;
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
        QDialog* sheet = opening == u"restore" ? static_cast<QDialog*>(openSheet<RestoreBackupSheet>(window))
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
        QCOMPARE(alert->parentWidget(), sheet);
        QCOMPARE(alert->windowHandle()->transientParent(), sheet->windowHandle());
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(alert), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(alert, {sheet, &window}), busyMachineMs);
        QVERIFY(inFront(sheet, {&window}));

        VERIFY_RAN(typeKey("Return"));
        TRY_VERIFY(!window.content()->errorAlert());
        QVERIFY(!store.lastError());
        // The window manager may have picked the blocked window first: the sheet ends up with the keys.
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(sheet), busyMachineMs);
        QCOMPARE(QApplication::activeModalWidget(), sheet);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(sheet, {&window}), busyMachineMs);
        VERIFY_RAN(typeKey("Escape"));
        TRY_VERIFY(!sheet->isVisible());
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
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(alert), busyMachineMs);

        QList<QRect> covering{alert->frameGeometry()};
        std::optional<OtherProgram> other;
        if (fromAnotherWindow) {
            const QRect place = aFreeCorner({sheet->frameGeometry(), alert->frameGeometry()});
            QVERIFY2(!place.isEmpty(), qPrintable(describe(sheet->frameGeometry())));
            other.emplace(place);
            QTRY_VERIFY_WITH_TIMEOUT(other->shown(), busyMachineMs);
            programSettles(alert);
            other->takeKeyboard();
            QTRY_VERIFY_WITH_TIMEOUT(xFocus() == other->id(), busyMachineMs);
            covering << other->area();
        }
        ClicksOn clicks(sheet);
        VERIFY_RAN(clickBeside(sheet, covering));
        QTRY_VERIFY_WITH_TIMEOUT(clicks.clicked, busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(alert), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(alert, {sheet, &window}), busyMachineMs);

        VERIFY_RAN(typeKey("Return"));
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
        QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(&window), "the keyboard in the first window", busyMachineMs);
        if (!closing.isEmpty()) {
            store.setShowRestore(true);
            QDialog* sheet = openSheet<RestoreBackupSheet>(window);
            QVERIFY(sheet);
            QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(sheet), "the keyboard in the sheet", busyMachineMs);
            VERIFY_RAN(typeKey(qPrintable(closing)));
            QTRY_VERIFY2_WITH_TIMEOUT(!openSheet<RestoreBackupSheet>(window), "the sheet closed",
                                      busyMachineMs);
            QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(&window), "the keyboard back in the window", busyMachineMs);
        }
        QVERIFY(window.isAncestorOf(QApplication::focusWidget()));
        VERIFY_RAN(typeKey("ctrl+n"));
        QTRY_VERIFY2_WITH_TIMEOUT(openSheet<TaskEditor>(window), "the new task's sheet", busyMachineMs);
        TaskEditor* editor = openSheet<TaskEditor>(window);
        QTRY_VERIFY2_WITH_TIMEOUT(hasKeyboard(editor), "the keyboard in the new task's sheet", busyMachineMs);
        VERIFY_RAN(typeKey("Escape"));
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
        VERIFY_EXPOSED(&window);
        store.setShowRestore(true);
        QDialog* sheet = openSheet<RestoreBackupSheet>(window);
        QVERIFY(sheet);
        VERIFY_EXPOSED(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(sheet), busyMachineMs);

        QWidget other;
        other.resize(1000, 700);
        std::optional<OtherProgram> program;
        WId elsewhere = 0;
        if (how == u"restore") {
            // The user's hand comes after what the program asked as the sheet took the keyboard, and
            // after the window manager has put the sheet away with the window.
            programSettles(sheet);
            taskbarMinimises(&window);
            QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(!xViewable(sheet), busyMachineMs);
            programSettles(sheet);
            taskbarActivates(&window);
        } else if (how == u"switch") {
            other.show();
            VERIFY_EXPOSED(&other);
            other.activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(&other), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(inFront(&other, {sheet, &window}), busyMachineMs);
            elsewhere = other.winId();
            // With no window manager there is no taskbar: the program itself asks.
            if (hasWindowManager())
                taskbarActivates(&window);
            else
                window.activateWindow();
        } else {
            // The user works in another program when a later launch on the folder hands over.
            const QRect place = aFreeCorner({sheet->frameGeometry()});
            QVERIFY2(!place.isEmpty(), qPrintable(describe(sheet->frameGeometry())));
            program.emplace(place);
            QTRY_VERIFY_WITH_TIMEOUT(program->shown(), busyMachineMs);
            programSettles(sheet);
            program->takeKeyboard();
            QTRY_VERIFY_WITH_TIMEOUT(xFocus() == program->id(), busyMachineMs);
            QTRY_VERIFY_WITH_TIMEOUT(inFront(program->id(), {sheet->winId(), window.winId()}), busyMachineMs);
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
        QTRY_VERIFY_WITH_TIMEOUT(hasKeyboard(sheet), busyMachineMs);
        QVERIFY(!window.isActiveWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), busyMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(inFront(sheet->winId(), {window.winId(), elsewhere}), busyMachineMs);

        VERIFY_RAN(typeKey("Escape"));
        TRY_VERIFY(!store.showRestore());
        QVERIFY(!openSheet<RestoreBackupSheet>(window));
    }
};

} // namespace ModalFrontTestFile

using ModalFrontTestFile::ModalFrontTest;
TAMREL_TEST(ModalFrontTest)
#include "ModalFrontTest.moc"
