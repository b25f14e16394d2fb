/*
 * Checks how symbols become icons: that they can be drawn, that a tint colours them exactly, and
 * that asking again returns the drawing made before. Sameness is judged by Qt's cache key, which
 * copies of one pixmap or icon share and separately made ones do not. What was drawn is judged by
 * counting painted pixels, with more than 20 taken as a visible shape. Two tests switch the icon
 * theme, which is global to the process, and need the Adwaita theme on disk, so they skip without
 * it.
 */
#include "TestSupport.h"

#include "ui/gui/Icons.h"
#include "ui/gui/SymbolImage.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>

namespace IconsTestFile {

// Counts pixels with any opacity, faint edges included. An empty pixmap has no rows and gives 0.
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
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!Icons::symbols().isEmpty());
        for (const QString& symbol : Icons::symbols()) {
            QVERIFY2(Icons::hasBundled(symbol), qPrintable(symbol));
            QVERIFY2(!Icons::themeNames(symbol).isEmpty(), qPrintable(symbol));
            // Loads the drawing by its resource path, bypassing Icons and any icon theme, so a
            // file that exists but draws nothing is caught as well.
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
                // Only fully opaque pixels are compared. Smoothed edges are partly transparent,
                // and their colour can be rounded.
                if (c.alpha() == 255) {
                    ++painted;
                    QCOMPARE(c, QColor(200, 10, 10));
                }
            }
        QVERIFY(painted > 20);
    }

    // Icons are asked for from paint events: the same name, size, tint and pixel ratio hands back
    // the drawing made the first time, and anything that differs gets a drawing of its own.
    void tintedIsMadeOncePerNameSizeAndTint_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("shared");
        // The rows are compared with "folder" at 32 in (200, 10, 10). The reference call leaves
        // the ratio out, so this row also shows that the default equals 1.0.
        QTest::newRow("same again") << "folder" << 32 << QColor(200, 10, 10) << 1.0 << true;
        QTest::newRow("another tint") << "folder" << 32 << QColor(10, 10, 200) << 1.0 << false;
        QTest::newRow("a tint a shade off") << "folder" << 32 << QColor(200, 10, 11) << 1.0 << false;
        QTest::newRow("same tint, translucent") << "folder" << 32 << QColor(200, 10, 10, 128) << 1.0 << false;
        QTest::newRow("another size") << "folder" << 40 << QColor(200, 10, 10) << 1.0 << false;
        // 16 at ratio 2.0 makes 32 device pixels, as many as the reference has, so only the size
        // and ratio asked for tell the two apart.
        QTest::newRow("same pixels, another ratio") << "folder" << 16 << QColor(200, 10, 10) << 2.0 << false;
        QTest::newRow("another symbol") << "trash" << 32 << QColor(200, 10, 10) << 1.0 << false;
    }

    void tintedIsMadeOncePerNameSizeAndTint() {
        QFETCH(QString, symbol);
        QFETCH(int, size);
        QFETCH(QColor, colour);
        QFETCH(qreal, ratio);
        QFETCH(bool, shared);
        const QPixmap first = Icons::tinted(QStringLiteral("folder"), 32, QColor(200, 10, 10));
        const QPixmap asked = Icons::tinted(symbol, size, colour, ratio);
        // Checks both directions: equal keys where the row expects sharing, different keys where
        // it does not.
        QCOMPARE(asked.cacheKey() == first.cacheKey(), shared);
        // Whatever came back is drawn as asked.
        QCOMPARE(asked.deviceIndependentSize(), QSizeF(size, size));
        QCOMPARE(asked.devicePixelRatio(), ratio);
        const QImage image = asked.toImage();
        int painted = 0;
        // Runs over device pixels, so a size of 16 at ratio 2.0 is scanned as 32 by 32.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() == colour.alpha()) {
                    ++painted;
                    // A translucent tint is kept premultiplied: a unit or two off on the way back.
                    const QColor seen = image.pixelColor(x, y);
                    // For example, red 200 at alpha 128 is stored as 100 (200 × 128 / 255) and
                    // read back as 199 (100 × 255 / 128).
                    QVERIFY2(qAbs(seen.red() - colour.red()) <= 2 &&
                                 qAbs(seen.green() - colour.green()) <= 2 &&
                                 qAbs(seen.blue() - colour.blue()) <= 2,
                             qPrintable(seen.name()));
                }
        QVERIFY2(painted > 20, qPrintable(QString::number(painted)));
    }

    void iconIsMadeOncePerSymbol() {
        QCOMPARE(Icons::icon(QStringLiteral("folder")).cacheKey(),
                 Icons::icon(QStringLiteral("folder")).cacheKey());
        // Without this, handing out one icon for every name would pass the check above.
        QVERIFY(Icons::icon(QStringLiteral("folder")).cacheKey() !=
                Icons::icon(QStringLiteral("trash")).cacheKey());
    }

    // A row's flat button gets its symbol's icon on every paint, from delegates that last only as
    // long as their screen: the same icon each time, or the style keeps a new pixmap for each.
    void rowSymbolsAreMadeOnce_data() {
        QTest::addColumn<QString>("symbol");
        QTest::newRow("drawn here") << "circle";
        QTest::newRow("drawn here, filled") << "checkmark.circle.fill";
        QTest::newRow("a numeral") << "3.circle";
        QTest::newRow("from the icon table") << "trash";
    }

    void rowSymbolsAreMadeOnce() {
        QFETCH(QString, symbol);
        const QColor tint(30, 120, 200);
        const QIcon first = SymbolImage::icon(symbol, 18, tint, 1);
        QCOMPARE(SymbolImage::icon(symbol, 18, tint, 1).cacheKey(), first.cacheKey());
        QCOMPARE(SymbolImage::tinted(symbol, 18, tint, 1).cacheKey(),
                 SymbolImage::tinted(symbol, 18, tint, 1).cacheKey());
        // After a theme switch the tint differs, and so does what is drawn.
        const QColor dark(200, 200, 210);
        // Asked for while the first icon is still held, so the two keys belong to icons that exist
        // together.
        const QIcon switched = SymbolImage::icon(symbol, 18, dark, 1);
        QVERIFY(switched.cacheKey() != first.cacheKey());
        // A new key alone would only prove that the icon was made again; comparing the pixels
        // proves that the tint reached the drawing.
        QVERIFY(switched.pixmap(18).toImage() != first.pixmap(18).toImage());
        QVERIFY(paintedPixels(first.pixmap(18)) > 20);
    }

    // Icons kept from one icon theme are not handed out under another.
    void anotherIconThemeStartsOver() {
        if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita")))
            QSKIP("no Adwaita icon theme here");
        // Theme name and search paths are shared by the whole process, so both are kept for
        // putting back.
        const QString theme = QIcon::themeName();
        const QStringList paths = QIcon::themeSearchPaths();
        const qint64 before = Icons::icon(QStringLiteral("folder")).cacheKey();
        const qint64 tintedBefore = Icons::tinted(QStringLiteral("folder"), 16, Qt::black).cacheKey();
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        const QIcon themed = Icons::icon(QStringLiteral("folder"));
        const qint64 tintedThemed = Icons::tinted(QStringLiteral("folder"), 16, Qt::black).cacheKey();
        // Put back before the checks, because a failed check returns at once and would leave later
        // tests running under Adwaita.
        QIcon::setThemeName(theme);
        QIcon::setThemeSearchPaths(paths);
        QVERIFY(themed.cacheKey() != before);
        QVERIFY(tintedThemed != tintedBefore);
    }

    void unknownSymbolStillDraws() {
        QVERIFY(!Icons::hasBundled(QStringLiteral("no.such.symbol")));
        // This name would lead back to the real folder drawing if it were simply pasted into the
        // resource path.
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
        // Makes sure that the theme is in effect and does offer an icon for removing; otherwise
        // the test would prove nothing about preferring the circle.
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("list-remove-symbolic")));
        const QImage drawn = Icons::tinted(QStringLiteral("minus.circle"), 32, Qt::black).toImage();
        QIcon::setThemeName(theme);
        QIcon::setThemeSearchPaths(paths);
        // Starting values outside the picture: if nothing is painted, bottom - top is -33 and the
        // check fails.
        int top = 32, bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
        // A difference of 20 means at least 21 rows from the top to the bottom of the shape, far
        // more than a flat dash covers.
        QVERIFY2(bottom - top >= 20, qPrintable(QStringLiteral("drawn %1 px high").arg(bottom - top + 1)));
    }
};

TAMREL_TEST(IconsTest)

} // namespace IconsTestFile
#include "IconsTest.moc"
