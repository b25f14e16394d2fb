#include "TestSupport.h"

#include "ui/gui/Icons.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>

namespace IconsTestFile {

int paintedPixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

class IconsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without any icon theme every symbol still draws, from the bundled drawings.
    void everySymbolHasABundledDrawing() {
        QVERIFY(!Icons::symbols().isEmpty());
        for (const QString& symbol : Icons::symbols()) {
            QVERIFY2(Icons::hasBundled(symbol), qPrintable(symbol));
            QVERIFY2(!Icons::themeNames(symbol).isEmpty(), qPrintable(symbol));
            QVERIFY2(paintedPixels(QIcon(QStringLiteral(":/icons/%1.svg").arg(symbol)).pixmap(32)) > 20,
                     qPrintable(symbol));
        }
    }

    void tintedKeepsTheShapeInOneColour() {
        const QPixmap tinted = Icons::tinted(QStringLiteral("folder"), 32, QColor(200, 10, 10));
        QCOMPARE(tinted.size(), QSize(32, 32));
        const QImage image = tinted.toImage();
        int painted = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255) {
                    ++painted;
                    QCOMPARE(c, QColor(200, 10, 10));
                }
            }
        QVERIFY(painted > 20);
    }

    void unknownSymbolStillDraws() {
        QVERIFY(!Icons::hasBundled(QStringLiteral("no.such.symbol")));
        QVERIFY(!Icons::hasBundled(QStringLiteral("../icons/folder")));
        QVERIFY(paintedPixels(Icons::tinted(QStringLiteral("no.such.symbol"), 32, Qt::black)) > 20);
    }

    // A line's remove button is a circled minus on any desktop, not the theme's bare dash.
    void removeIsACircleUnderADesktopTheme() {
        if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita")))
            QSKIP("no Adwaita icon theme here");
        const QString theme = QIcon::themeName();
        const QStringList paths = QIcon::themeSearchPaths();
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("list-remove-symbolic")));
        const QImage drawn = Icons::tinted(QStringLiteral("minus.circle"), 32, Qt::black).toImage();
        QIcon::setThemeName(theme);
        QIcon::setThemeSearchPaths(paths);
        int top = 32, bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
        QVERIFY2(bottom - top >= 20, qPrintable(QStringLiteral("drawn %1 px high").arg(bottom - top + 1)));
    }
};

TAMREL_TEST(IconsTest)

} // namespace IconsTestFile
#include "IconsTest.moc"
