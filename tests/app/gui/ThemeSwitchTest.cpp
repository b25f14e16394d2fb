#include "EveryPage.h"
#include "Shots.h"
#include "StoreTesting.h"

#include "app/gui/Appearance.h"
#include "app/gui/ContentView.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Themes.h"
#include "nav/core/NavModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ThemeSwitchTestFile {

// How high the title area of a screen or record page is, from its top.
constexpr int titleAreaHeight = 110;

QRect titleArea(QWidget* window, QWidget* page) {
    const QPoint topLeft = page->mapTo(window, QPoint(0, 0));
    return QRect(topLeft, QSize(page->width(), std::min(titleAreaHeight, page->height())));
}

// The commonest colour in `area` of `shot`: what the text there stands on.
QColor backgroundOf(const QImage& shot, const QRect& area) {
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (const int count = ++counts[pixel]; count > most) {
                most = count;
                best = pixel;
            }
        }
    return QColor::fromRgb(best);
}

// What a person reads in a widget: its text, its icon or its picture.
bool showsSomething(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return !edit->text().isEmpty();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return !button->text().isEmpty() || !button->icon().isNull();
    return qobject_cast<QComboBox*>(widget) != nullptr;
}

// The pixels of `shot` that show `inWindow`, a rectangle in the window's coordinates.
QRect pixelsOf(const QImage& shot, const QRect& inWindow) {
    const double ratio = shot.devicePixelRatio();
    return QRect(QPoint(int(inWindow.left() * ratio), int(inWindow.top() * ratio)),
                 QPoint(int(inWindow.right() * ratio), int(inWindow.bottom() * ratio)));
}

// The texts and icons in the title area that hardly stand out from what they are drawn on.
QStringList unreadable(QWidget* window, const QImage& shot, const QRect& area) {
    QStringList out;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !showsSomething(widget))
            continue;
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        // Whole in the title area: a field half under its bottom edge belongs to the page below.
        const QRect inWindow = QRect(widget->mapTo(window, shown.topLeft()), shown.size());
        if (!area.contains(inWindow) || inWindow.width() < 4 || inWindow.height() < 4)
            continue;
        const QRect pixels = pixelsOf(shot, inWindow);
        const int base = Shots::lightness(backgroundOf(shot, pixels));
        int most = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                most = std::max(most, std::abs(Shots::lightness(shot.pixelColor(x, y)) - base));
        // A quarter of the way from the background's lightness: text a person can read.
        if (most < 64) {
            QString name = widget->accessibleName();
            if (auto* label = qobject_cast<QLabel*>(widget); label && name.isEmpty())
                name = label->text().left(30);
            if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && name.isEmpty())
                name = edit->text().left(30);
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
                name = button->text().isEmpty() ? button->toolTip().left(30) : button->text();
            out << QStringLiteral("%1 \"%2\" (%3)")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), name)
                       .arg(most);
        }
    }
    return out;
}

// The pixel of `area` that stands out most from what it stands on: the ink of a text.
QColor inkOf(const QImage& shot, const QRect& area) {
    const int base = Shots::lightness(backgroundOf(shot, area));
    QColor ink = shot.pixelColor(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(Shots::lightness(shot.pixelColor(x, y)) - base) >
                std::abs(Shots::lightness(ink) - base))
                ink = shot.pixelColor(x, y);
    return ink;
}

// As the sidebar's Theme button does, and what the switch leaves to do after.
void chooseTheme(bool dark) {
    Appearance::shared().setStored(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

bool showPage(MainWindow& window, const Database& db, const QString& page) {
    EveryPage::open(window.nav(), db, page);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, busyMachineMs))
        return false;
    QApplication::processEvents();
    return true;
}

// Widgets that set no palette of their own, and are inside none that does (a palette or a style
// sheet), whose palette is not the application's very palette: each such copy is a key of its own
// in the style's pixmap cache.
QStringList ownPaletteCopies(QWidget* window) {
    const qint64 application = QApplication::palette().cacheKey();
    QStringList out;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        bool chosen = false;
        for (QWidget* up = widget; up && !chosen; up = up->parentWidget())
            chosen = up->testAttribute(Qt::WA_SetPalette) || up->testAttribute(Qt::WA_StyleSheet);
        if (!chosen && widget->palette().cacheKey() != application)
            out << QString::fromLatin1(widget->metaObject()->className());
    }
    return out;
}

class ThemeSwitchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    void cleanup() { Appearance::shared().setStored(QStringLiteral("system")); }

    // Switching the theme with a screen or a record page open repaints it in the new colours, as
    // the sidebar is: its title area changes, and every text and icon in it stays readable.
    void openPageFollowsTheSwitch_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("toDark");
        for (const QString& page : EveryPage::names()) {
            QTest::newRow(qPrintable(page + QStringLiteral(" to dark"))) << page << true;
            QTest::newRow(qPrintable(page + QStringLiteral(" to light"))) << page << false;
        }
    }
    void openPageFollowsTheSwitch() {
        QFETCH(QString, page);
        QFETCH(bool, toDark);
        chooseTheme(!toDark);
        SampleStudio studio;
        MainWindow window(studio.store);
        QVERIFY(showPage(window, studio.store.db(), page));
        QWidget* shown = window.content()->currentPage();
        QVERIFY(shown);
        const QRect area = titleArea(&window, shown);
        const QImage before = window.grab().toImage().copy(area);

        chooseTheme(toDark);

        const QString name = QStringLiteral("theme-switch-") + QString(page).replace(u' ', u'-') +
                             (toDark ? QStringLiteral("-to-dark") : QStringLiteral("-to-light"));
        const QImage shot = Shots::take(&window, name);
        QVERIFY(shot.copy(area) != before);
        const QStringList faint = unreadable(&window, shot, area);
        QVERIFY2(faint.isEmpty(), qPrintable(name + QStringLiteral(": ") + faint.join(QStringLiteral(", "))));
    }

    // Below the title too, a widget under a style sheet (the client page's tabs) is written in
    // the new theme's text colour.
    void styledWidgetsFollowTheSwitch_data() {
        QTest::addColumn<bool>("toDark");
        QTest::newRow("to dark") << true;
        QTest::newRow("to light") << false;
    }
    void styledWidgetsFollowTheSwitch() {
        QFETCH(bool, toDark);
        chooseTheme(!toDark);
        SampleStudio studio;
        MainWindow window(studio.store);
        QVERIFY(showPage(window, studio.store.db(), QStringLiteral("client page")));
        QWidget* tabs = nullptr;
        for (QWidget* widget : window.content()->currentPage()->findChildren<QWidget*>())
            if (widget->accessibleName() == QStringLiteral("Tabs"))
                tabs = widget;
        QVERIFY(tabs);
        QVERIFY(!tabs->styleSheet().isEmpty());

        chooseTheme(toDark);
        const QImage shot =
            Shots::take(&window, toDark ? QStringLiteral("theme-switch-client-tabs-to-dark")
                                        : QStringLiteral("theme-switch-client-tabs-to-light"));
        const int text = Shots::lightness(
            Themes::palette(toDark ? AppTheme::dark : AppTheme::light).color(QPalette::ButtonText));
        const QList<QAbstractButton*> segments = tabs->findChildren<QAbstractButton*>();
        QVERIFY(segments.size() >= 2);
        for (QAbstractButton* segment : segments) {
            if (segment->isChecked())
                continue; // on the accent's tint
            // Inside the frame, clear of the rounded corners that show the bar behind.
            const QRect inside =
                QRect(segment->mapTo(&window, QPoint(0, 0)), segment->size()).adjusted(3, 3, -3, -3);
            const QColor ink = inkOf(shot, pixelsOf(shot, inside));
            // Antialiased text reaches its colour in its strokes; within a tenth of the range.
            QVERIFY2(std::abs(Shots::lightness(ink) - text) < 26,
                     qPrintable(segment->text() + QStringLiteral(": ") + ink.name()));
        }
    }

    // A page built in a chosen theme, and built again, draws in the application's own palette:
    // were each widget given a copy, every page built would add drawings to the style's cache
    // that are never found again, and memory would climb all day.
    void builtPagesShareTheApplicationPalette_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("theme");
        for (const QString& page : EveryPage::names())
            for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")})
                QTest::newRow(qPrintable(page + u' ' + theme)) << page << theme;
    }
    void builtPagesShareTheApplicationPalette() {
        QFETCH(QString, page);
        QFETCH(QString, theme);
        // As at start-up, with the theme the user chose.
        Appearance::shared().setStored(theme);
        SampleStudio studio;
        const Database& db = studio.store.db();
        MainWindow window(studio.store);
        window.show();
        VERIFY_EXPOSED(&window);
        // Another page in between, so the page is built anew.
        const QStringList pages = EveryPage::names();
        const QString elsewhere = page == pages.first() ? pages.last() : pages.first();
        for (int build = 0; build < 2; ++build) {
            EveryPage::open(window.nav(), db, elsewhere);
            QApplication::processEvents();
            EveryPage::open(window.nav(), db, page);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QStringList copies = ownPaletteCopies(&window);
            QVERIFY2(copies.isEmpty(), qPrintable(QStringLiteral("%1 widgets with a copy of the palette: %2")
                                                      .arg(copies.size())
                                                      .arg(copies.mid(0, 10).join(QStringLiteral(", ")))));
        }
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 Themes::palette(theme == QStringLiteral("dark") ? AppTheme::dark : AppTheme::light)
                     .color(QPalette::Window));
    }

    // Going back to a theme brings back its palette itself, not a copy, so what the style drew in
    // it before is found again rather than drawn and kept anew on every switch.
    void switchingBackBringsBackThePalette() {
        Appearance::shared().setStored(QStringLiteral("light"));
        const QPalette light = QApplication::palette();
        Appearance::shared().setStored(QStringLiteral("dark"));
        const QPalette dark = QApplication::palette();
        QVERIFY(dark.color(QPalette::Window) != light.color(QPalette::Window));
        Appearance::shared().setStored(QStringLiteral("light"));
        QCOMPARE(QApplication::palette().cacheKey(), light.cacheKey());
        Appearance::shared().setStored(QStringLiteral("dark"));
        QCOMPARE(QApplication::palette().cacheKey(), dark.cacheKey());
    }
};

TAMREL_TEST(ThemeSwitchTest)

} // namespace ThemeSwitchTestFile
#include "ThemeSwitchTest.moc"
