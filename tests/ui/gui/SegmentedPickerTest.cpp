#include "TestSupport.h"

#include "ui/gui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

namespace SegmentedPickerTestFile {

QList<bool> checks(const SegmentedPicker& picker) {
    QList<bool> out;
    for (QAbstractButton* segment : picker.segments())
        out << segment->isChecked();
    return out;
}

class SegmentedPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicks_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("clicked");
        QTest::newRow("another segment") << 1 << 2;
        QTest::newRow("the chosen one again") << 1 << 1;
        QTest::newRow("one when none is chosen") << -1 << 0;
    }
    void clicks() {
        QFETCH(int, shown);
        QFETCH(int, clicked);
        SegmentedPicker picker({"In full", "50/50", "30/70"});
        QStringList titles;
        for (QAbstractButton* segment : picker.segments())
            titles << segment->text();
        QCOMPARE(titles, (QStringList{"In full", "50/50", "30/70"}));
        QSignalSpy chosen(&picker, &SegmentedPicker::chosen);
        picker.setCurrentIndex(shown);
        QCOMPARE(picker.currentIndex(), shown);
        QVERIFY(chosen.isEmpty()); // shown from outside, never reported

        picker.segments()[clicked]->click();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), clicked);
        QCOMPARE(picker.currentIndex(), clicked);
        QList<bool> expected{false, false, false};
        expected[clicked] = true;
        QCOMPARE(checks(picker), expected);
    }
};

TAMREL_TEST(SegmentedPickerTest)

} // namespace SegmentedPickerTestFile
#include "SegmentedPickerTest.moc"
