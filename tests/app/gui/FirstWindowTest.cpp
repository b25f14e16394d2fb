#include "Shots.h"
#include "TestSupport.h"
#include "WindowPlace.h"
#include "XDesk.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"
#include "ui/gui/SheetSize.h"

#include <QApplication>
#include <QLayout>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace FirstWindowTestFile {

// A window manager can take a moment to frame and place a window on a busy machine.
constexpr int windowManagerMs = 20000;

class FirstWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    // 1280 × 800 where there is room; less where the screen, its panels and the frame leave
    // less. The smallest size is 1180 × 640, less on a screen too small for it.
    void firstSizeFitsTheFreeArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("smallest");
        QTest::newRow("large screen")
            << QRect(0, 0, 1920, 1080) << QMargins(1, 37, 1, 1) << QSize(1280, 800) << QSize(1180, 640);
        QTest::newRow("1280 x 800, no panel")
            << QRect(0, 0, 1280, 800) << QMargins(1, 37, 1, 1) << QSize(1278, 762) << QSize(1180, 640);
        QTest::newRow("1280 x 800, a panel at the top")
            << QRect(0, 28, 1280, 772) << QMargins(0, 30, 0, 0) << QSize(1280, 742) << QSize(1180, 640);
        QTest::newRow("1024 x 768, too narrow for the smallest")
            << QRect(0, 0, 1024, 768) << QMargins(4, 24, 4, 4) << QSize(1016, 740) << QSize(1016, 640);
        QTest::newRow("1024 x 600, too small both ways")
            << QRect(0, 0, 1024, 600) << QMargins(0, 30, 0, 0) << QSize(1024, 570) << QSize(1024, 570);
        QTest::newRow("1024 x 600 less a panel below, no frame")
            << QRect(0, 0, 1024, 576) << QMargins() << QSize(1024, 576) << QSize(1024, 576);
    }
    void firstSizeFitsTheFreeArea() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, size);
        QFETCH(QSize, smallest);
        QCOMPARE(MainWindow::firstSize(available, frame), size);
        QCOMPARE(MainWindow::smallestSize(available, frame), smallest);
    }

    // On the screen FirstWindowTest.sh gives (1280 × 800 offscreen; 1024 × 768 and 1024 × 600
    // under window managers) the first window, its frame and title bar included, lies inside the
    // screen's free area, as large as that area lets it up to its first size.
    void theFirstWindowIsOnTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const bool managed = XDesk::managed();
        if (screen.size() != QSize(1280, 800) && !XDesk::onX())
            QSKIP("needs the screen FirstWindowTest.sh gives");
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        if (managed)
            QTRY_VERIFY2_WITH_TIMEOUT(!SheetSize::frameOf(window).isNull(), "the window manager's frame",
                                      windowManagerMs);
        // The frame as the window manager says it, not Qt's reading of it: Qt reads it as the window
        // first moves, and a frame that comes later (fluxbox on a busy machine) leaves Qt's empty
        // while the window is still to be fitted to it.
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(window.geometry().marginsAdded(SheetSize::frameOf(window))),
                                  qPrintable(windowPlace(window)), windowManagerMs);
        const QSize room = screen.size().shrunkBy(SheetSize::frameOf(window));
        QVERIFY2(window.width() >= std::min(1180, room.width()) &&
                     window.height() >= std::min(640, room.height()),
                 qPrintable(windowPlace(window)));
        // Where the screen is smaller than 1280 × 800, as large as it holds.
        if (room.width() < 1280)
            QVERIFY2(window.width() == room.width(), qPrintable(windowPlace(window)));
        if (room.height() < 800)
            QVERIFY2(window.height() == room.height(), qPrintable(windowPlace(window)));
        // Its content is laid out in the window, none of it cut off past its edges.
        const QSize needed = window.layout()->minimumSize();
        QVERIFY2(needed.width() <= window.width() && needed.height() <= window.height(),
                 qPrintable(
                     QStringLiteral("the content needs %1 × %2; ").arg(needed.width()).arg(needed.height()) +
                     windowPlace(window)));
    }

    // On that screen the first window's sidebar shows every row, the card about team use in its
    // footer too, in light and dark: nothing to scroll to.
    void theSidebarShowsEveryRow_data() { Shots::themeRows(); }
    void theSidebarShowsEveryRow() {
        QFETCH(bool, dark);
        const QString theme = Shots::applyTheme(dark);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.size() != QSize(1280, 800))
            QSKIP("needs the 1280 × 800 screen FirstWindowTest.sh gives");
        qputenv("TAMREL_TEAMS_CARD", "1");
        const auto unset = qScopeGuard([] { qunsetenv("TAMREL_TEAMS_CARD"); });
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        TRY_VERIFY(screen.contains(XDesk::frameOnScreen(window)));
        SidebarView* sidebar = window.content()->sidebar();
        QVERIFY(sidebar->findChild<TeamsCard*>()->isVisible());
        auto* scroll = sidebar->findChild<QScrollArea*>();
        QApplication::processEvents();
        Shots::take(&window, QStringLiteral("first-window") + theme);
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("%1 to scroll").arg(scroll->verticalScrollBar()->maximum())));
        for (const SidebarItem item : allCases<SidebarItem>()) {
            SidebarRow* row = sidebar->row(item);
            const QRect shown(row->mapTo(scroll->viewport(), QPoint()), row->size());
            QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(SidebarItems::title(item)));
        }
    }
};

} // namespace FirstWindowTestFile

using FirstWindowTestFile::FirstWindowTest;
TAMREL_TEST(FirstWindowTest)
#include "FirstWindowTest.moc"
