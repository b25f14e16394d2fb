#include "TestSupport.h"

#include "ui/core/StatusColors.h"

#include <QPalette>
#include <QTest>

namespace StatusColorsTestFile {

QPalette withWindow(const QColor& window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Each named colour has a value for each appearance; on a dark window it is brighter, so a pill
// or a mark keeps its contrast there.
class StatusColorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void darkWindowsTakeBrighterValues_data() {
        QTest::addColumn<StatusColor>("color");
        QTest::addColumn<bool>("differs"); // whether dark mode needs a value of its own
        QTest::newRow("grey") << StatusColor::grey << false;
        QTest::newRow("blue") << StatusColor::blue << true;
        QTest::newRow("teal") << StatusColor::teal << true;
        QTest::newRow("green") << StatusColor::green << true;
        QTest::newRow("orange") << StatusColor::orange << true;
        QTest::newRow("amber") << StatusColor::amber << true;
        QTest::newRow("red") << StatusColor::red << true;
        QTest::newRow("purple") << StatusColor::purple << true;
        QTest::newRow("yellow") << StatusColor::yellow << true;
        QTest::newRow("error text") << StatusColor::errorText << true;
        QTest::newRow("success text") << StatusColor::successText << true;
    }
    void darkWindowsTakeBrighterValues() {
        QFETCH(StatusColor, color);
        QFETCH(bool, differs);
        const QColor light = StatusColors::light(color);
        const QColor dark = StatusColors::dark(color);
        QVERIFY(light.isValid() && dark.isValid());
        QCOMPARE(light != dark, differs);
        if (differs)
            QVERIFY2(dark.lightness() > light.lightness(), qPrintable(light.name() + " " + dark.name()));
        QCOMPARE(StatusColors::of(color, withWindow(QColor(0x1E, 0x1F, 0x23))), dark);
        QCOMPARE(StatusColors::of(color, withWindow(QColor(0xF4, 0xF5, 0xF7))), light);
    }

    // The window decides, not the text: a window darker than mid grey is dark.
    void aDarkWindowIsADarkAppearance() {
        QVERIFY(StatusColors::isDark(withWindow(QColor(0x1E, 0x1F, 0x23))));
        QVERIFY(StatusColors::isDark(withWindow(QColor(0x70, 0x70, 0x70))));
        QVERIFY(!StatusColors::isDark(withWindow(QColor(0x90, 0x90, 0x90))));
        QVERIFY(!StatusColors::isDark(withWindow(Qt::white)));
    }
};

TAMREL_TEST(StatusColorsTest)

} // namespace StatusColorsTestFile
#include "StatusColorsTest.moc"
