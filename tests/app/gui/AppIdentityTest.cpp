/*
 * Checks the desktop name and icon that AppIdentity gives the program's windows. Each data row
 * draws the icon at one size and compares a single pixel with the colour expected there, so a
 * shape that shifts or blurs at that size shows up.
 */
#include "TestSupport.h"

#include "app/gui/AppIdentity.h"

#include <QApplication>
#include <QTest>

namespace AppIdentityTestFile {

// Colours are 0xAARRGGBB: the first has no opacity, the other two are fully opaque.
constexpr QRgb clear = 0x00000000;
constexpr QRgb brand = 0xff0682e2;
constexpr QRgb white = 0xffffffff;

class AppIdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowsNameTheLauncherEntry() {
        AppIdentity::install();
        // The shell matches windows to "org.tamrel.TamrelStudio.desktop" by this name.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.tamrel.TamrelStudio"));
        QVERIFY(!QApplication::windowIcon().pixmap(48).isNull());
    }

    // The built-in icon draws the brand mark through the SVG icon engine, on whole pixels at the
    // small sizes a taskbar uses.
    void theIconDrawsTheBrandMark_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<uint>("colour");
        QTest::newRow("16: corner") << 16 << QPoint(0, 0) << uint(clear);
        QTest::newRow("16: square") << 16 << QPoint(2, 8) << uint(brand);
        QTest::newRow("16: bar of the T") << 16 << QPoint(5, 5) << uint(white);
        // With the row above, this pins the bar's lower edge between pixel rows 5 and 6; a blurred
        // edge would match neither colour.
        QTest::newRow("16: under the bar") << 16 << QPoint(5, 6) << uint(brand);
        QTest::newRow("16: stem") << 16 << QPoint(8, 10) << uint(white);
        QTest::newRow("16: below the stem") << 16 << QPoint(8, 11) << uint(brand);
        QTest::newRow("48: corner") << 48 << QPoint(1, 1) << uint(clear);
        QTest::newRow("48: square") << 48 << QPoint(6, 24) << uint(brand);
        QTest::newRow("48: bar of the T") << 48 << QPoint(15, 15) << uint(white);
        QTest::newRow("48: stem") << 48 << QPoint(21, 32) << uint(white);
        // One pixel left of the row above, which fixes the stem's left edge at x = 21.
        QTest::newRow("48: beside the stem") << 48 << QPoint(20, 32) << uint(brand);
        QTest::newRow("256: corner") << 256 << QPoint(8, 8) << uint(clear);
        QTest::newRow("256: square") << 256 << QPoint(24, 128) << uint(brand);
        QTest::newRow("256: stem") << 256 << QPoint(128, 150) << uint(white);
    }
    void theIconDrawsTheBrandMark() {
        QFETCH(int, side);
        QFETCH(QPoint, pixel);
        QFETCH(uint, colour);
        const QImage image =
            AppIdentity::icon().pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may give a smaller pixmap than asked for, and then the coordinates would point at
        // another part of the mark.
        QCOMPARE(image.size(), QSize(side, side));
        // Compared as hex text, so a failure reads ff0682e2 and not a long decimal number.
        QCOMPARE(QString::number(image.pixel(pixel), 16), QString::number(colour, 16));
    }
};

TAMREL_TEST(AppIdentityTest)

} // namespace AppIdentityTestFile
#include "AppIdentityTest.moc"
