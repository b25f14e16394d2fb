#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/SidebarRow.h"
#include "app/gui/SidebarView.h"
#include "app/gui/Themes.h"
#include "settings/gui/TeamsCard.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace FirstWindowTestFile {

class FirstWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    // 1280 × 800 where there is room; less where the screen, its panels and the frame leave less;
    // 1280 × 800 again on a screen too small for the minimum, where no size fits.
    void firstSizeFitsTheFreeArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << QMargins(1, 37, 1, 1) << QSize(1280, 800);
        QTest::newRow("1280 x 800, no panel")
            << QRect(0, 0, 1280, 800) << QMargins(1, 37, 1, 1) << QSize(1278, 762);
        QTest::newRow("1280 x 800, a panel at the top")
            << QRect(0, 28, 1280, 772) << QMargins(0, 30, 0, 0) << QSize(1280, 742);
        QTest::newRow("too small for the minimum")
            << QRect(0, 0, 1024, 600) << QMargins(0, 30, 0, 0) << QSize(1280, 800);
    }
    void firstSizeFitsTheFreeArea() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, size);
        QCOMPARE(MainWindow::firstSize(available, frame), size);
    }

    // On a 1280 × 800 screen the first window, its frame included, lies inside the screen.
    void theFirstWindowIsOnTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.size() != QSize(1280, 800))
            QSKIP("needs the 1280 × 800 screen FirstWindowTest.sh gives");
        FreshDataDir dir;
        Store store{dir.options()};
        MainWindow window(store);
        window.show();
        VERIFY_EXPOSED(&window);
        TRY_VERIFY2(screen.contains(window.frameGeometry()),
                    qPrintable(QStringLiteral("%1 × %2 at %3, %4")
                                   .arg(window.frameGeometry().width())
                                   .arg(window.frameGeometry().height())
                                   .arg(window.frameGeometry().x())
                                   .arg(window.frameGeometry().y())));
        QVERIFY(window.width() >= 1180 && window.height() >= 640);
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
        TRY_VERIFY(screen.contains(window.frameGeometry()));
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
