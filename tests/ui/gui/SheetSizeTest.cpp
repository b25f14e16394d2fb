#include "TestSupport.h"
#include "WindowPlace.h"
#include "XDesk.h"

#include "ui/gui/SheetSize.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace SheetSizeTestFile {

// Where the X server has the window on the screen.
QPoint xPlace(const QWidget& window) {
    return XDesk::geometry(window.winId()).topLeft();
}

// Tells `window` it was moved to `place`, as a window manager does (a ConfigureNotify it sends),
// and sees the notice arrive: once seen, Qt has read it too.
class SentMove : public QAbstractNativeEventFilter {
public:
    SentMove(const QWidget& window, const QPoint& place) : m_window(xcb_window_t(window.winId())) {
        qApp->installNativeEventFilter(this);
        xcb_configure_notify_event_t notify{};
        notify.response_type = XCB_CONFIGURE_NOTIFY;
        notify.event = m_window;
        notify.window = m_window;
        notify.x = int16_t(place.x());
        notify.y = int16_t(place.y());
        notify.width = uint16_t(window.width());
        notify.height = uint16_t(window.height());
        char event[32] = {};
        static_assert(sizeof notify <= sizeof event);
        std::memcpy(event, &notify, sizeof notify);
        xcb_send_event(XDesk::connection(), 0, m_window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
        xcb_flush(XDesk::connection());
    }
    ~SentMove() override { qApp->removeNativeEventFilter(this); }
    bool arrived() const { return m_arrived; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && event->response_type == (XCB_CONFIGURE_NOTIFY | 0x80) &&
            reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == m_window)
            m_arrived = true;
        return false;
    }

private:
    xcb_window_t m_window;
    bool m_arrived = false;
};

class SheetSizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As asked where the free area holds the sheet and its frame; else the free area less the
    // frame, never below the sheet's minimum.
    void theSheetFitsTheFreeArea_data() {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large screen") << QSize(560, 780) << QRect(0, 0, 1920, 1080) << QMargins(1, 20, 1, 4)
                                      << QSize(560, 118) << QSize(560, 780);
        QTest::newRow("holds it to the pixel") << QSize(560, 756) << QRect(0, 0, 1280, 780)
                                               << QMargins(1, 20, 1, 4) << QSize(560, 118) << QSize(560, 756);
        QTest::newRow("1280 x 800 less a toolbar below")
            << QSize(560, 780) << QRect(0, 0, 1280, 780) << QMargins(1, 20, 1, 4) << QSize(560, 118)
            << QSize(560, 756);
        QTest::newRow("1280 x 800 less a panel above, a thick frame")
            << QSize(900, 760) << QRect(0, 28, 1280, 772) << QMargins(5, 29, 5, 5) << QSize(0, 0)
            << QSize(900, 738);
        QTest::newRow("no frame, no panel")
            << QSize(560, 780) << QRect(0, 0, 1280, 800) << QMargins() << QSize(560, 118) << QSize(560, 780);
        QTest::newRow("narrow screen") << QSize(900, 500) << QRect(0, 0, 800, 600) << QMargins(1, 20, 1, 4)
                                       << QSize(300, 200) << QSize(798, 500);
        QTest::newRow("minimum taller than the free area")
            << QSize(560, 780) << QRect(0, 0, 1024, 400) << QMargins(1, 20, 1, 4) << QSize(560, 500)
            << QSize(560, 500);
    }
    void theSheetFitsTheFreeArea() {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, minimum);
        QFETCH(QSize, size);
        QCOMPARE(SheetSize::fitting(wanted, available, frame, minimum), size);
    }

    // The window goes where its frame lies inside the free area, moved no further than it must;
    // the title bar inside where the frame is larger than the area.
    void theSheetIsPlacedInside_data() {
        QTest::addColumn<QPoint>("framePlace");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("inside where Qt put it") << QPoint(100, 50) << QSize(560, 400) << QMargins(5, 24, 5, 5)
                                                << QRect(0, 0, 1024, 574) << QRect(105, 74, 560, 400);
        QTest::newRow("a title bar above the screen comes down")
            << QPoint(192, -8) << QSize(620, 680) << QMargins(5, 24, 5, 5) << QRect(0, 0, 1024, 742)
            << QRect(197, 24, 620, 680);
        QTest::newRow("past the foot of the screen goes up")
            << QPoint(231, 100) << QSize(560, 556) << QMargins(1, 20, 1, 4) << QRect(0, 0, 1024, 580)
            << QRect(232, 20, 560, 556);
        QTest::newRow("taller than the free area, the title bar at its top")
            << QPoint(151, -161) << QSize(720, 720) << QMargins(1, 20, 1, 4) << QRect(0, 0, 1024, 600)
            << QRect(152, 20, 720, 720);
        QTest::newRow("below a panel at the top")
            << QPoint(300, 10) << QSize(600, 400) << QMargins(1, 20, 1, 4) << QRect(0, 28, 1280, 772)
            << QRect(301, 48, 600, 400);
        QTest::newRow("wider than the screen, its left edge inside")
            << QPoint(-50, 0) << QSize(900, 500) << QMargins(5, 24, 5, 5) << QRect(0, 0, 800, 600)
            << QRect(5, 24, 900, 500);
        QTest::newRow("no frame") << QPoint(-10, 700) << QSize(560, 390) << QMargins()
                                  << QRect(0, 0, 800, 600) << QRect(0, 210, 560, 390);
    }
    void theSheetIsPlacedInside() {
        QFETCH(QPoint, framePlace);
        QFETCH(QSize, size);
        QFETCH(QMargins, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(SheetSize::placed(framePlace, size, frame, available), placed);
    }

    // Under the window manager (SheetSizeTest.sh), a dialog taller than the free area that only
    // asks for its size opens with its frame, the title bar too, inside that area: sized with the
    // frame of the window it opens over, or, over a window not framed yet (a sheet opened as the
    // window first shows), fitted again once the window manager has framed the sheet itself.
    void aTallSheetOpensInsideTheScreen_data() {
        QTest::addColumn<bool>("framedWindow");
        QTest::newRow("over a framed window") << true;
        QTest::newRow("over a window not framed yet") << false;
    }
    void aTallSheetOpensInsideTheScreen() {
        QFETCH(bool, framedWindow);
        if (!XDesk::onX())
            QSKIP("needs an X server: run through SheetSizeTest.sh");
        const bool managed = XDesk::managed();
        QWidget window;
        window.resize(1000, 600);
        QDialog sheet(&window);
        sheet.setWindowModality(Qt::WindowModal);
        if (framedWindow) {
            window.show();
            VERIFY_EXPOSED(&window);
            if (managed)
                TRY_VERIFY(!SheetSize::frameOf(window).isNull());
        }
        sheet.resize(560, 780);
        window.show();
        sheet.open();
        VERIFY_EXPOSED(&sheet);
        if (managed)
            TRY_VERIFY(!SheetSize::frameOf(sheet).isNull());
        // Where the user sees it: Qt may keep a frame it read while the window manager was still
        // framing the sheet.
        TRY_VERIFY2(sheet.screen()->availableGeometry().contains(XDesk::frameOnScreen(sheet)),
                    qPrintable(windowPlace(sheet, XDesk::frameOnScreen(sheet))));
        // Laid out on the whole window the user sees.
        TRY_COMPARE(sheet.size(), XDesk::geometry(sheet.winId()).size());
    }

    // A window manager's word on where it moved a window that the X server has elsewhere (icewm's
    // as it frames a sheet on a busy machine, a title bar lower) is not Qt's: its popups and
    // its refits go from where the window stands.
    void qtKnowsWhereTheSheetStands() {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server: run through SheetSizeTest.sh");
        // Out of the window manager's hands, which could move it meanwhile: the notice sent here
        // is the only word it has.
        QDialog sheet(nullptr, Qt::Dialog | Qt::X11BypassWindowManagerHint);
        sheet.resize(400, 300);
        sheet.show();
        VERIFY_EXPOSED(&sheet);
        TRY_VERIFY(xPlace(sheet) == sheet.windowHandle()->geometry().topLeft());
        const QPoint stands = xPlace(sheet);
        const SentMove told(sheet, stands + QPoint(0, 19));
        TRY_VERIFY(told.arrived());
        QCOMPARE(sheet.windowHandle()->geometry().topLeft(), stands);
        QCOMPARE(sheet.geometry().topLeft(), stands);
    }
};

} // namespace SheetSizeTestFile

using SheetSizeTestFile::SheetSizeTest;
TAMREL_TEST(SheetSizeTest)
#include "SheetSizeTest.moc"
