/*
 * Drives a SegmentedPicker by clicks and by key events, and checks that the current index, the
 * checked segments and the chosen signal agree. Each test is a table: the slot ending in _data
 * fills the rows, and its namesake runs once per row on a new picker. setCurrentIndex gives the
 * starting state before the user's part is played, with -1 for no choice. The keyboard test also
 * needs a shown, active window with a field on either side of the row, since it follows the focus
 * in and out.
 */
#include "TestSupport.h"

#include "ui/gui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace SegmentedPickerTestFile {

// Returns the whole row rather than the chosen one, so a comparison also catches a second segment
// left checked.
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
        // A repeated choice is still reported: with 1 shown and 1 clicked, one signal carrying 1
        // is expected and segment 1 stays checked.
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
        // Listening starts before setCurrentIndex, so the emptiness check below covers that call.
        QSignalSpy chosen(&picker, &SegmentedPicker::chosen);
        picker.setCurrentIndex(shown);
        QCOMPARE(picker.currentIndex(), shown);
        QVERIFY(chosen.isEmpty()); // shown from outside, never reported

        // click() works on a button that isn't shown, so this test needs no window or focus.
        picker.segments()[clicked]->click();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), clicked);
        QCOMPARE(picker.currentIndex(), clicked);
        // With 2 clicked this becomes false, false, true.
        QList<bool> expected{false, false, false};
        expected[clicked] = true;
        QCOMPARE(checks(picker), expected);
    }

    // As a radio group: the row is one Tab stop, on the chosen segment or else the first; the
    // arrows move the choice, stopping at the ends; with none chosen they move the keyboard only
    // and Space chooses.
    void keyboard_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QList<int>>("keys"); // pressed once Tab has brought the keyboard to the row
        // The indexes carried by the chosen signals, in order; empty where the keys change no
        // choice.
        QTest::addColumn<QList<int>>("reported");
        QTest::addColumn<int>("chosen");  // then
        // Kept apart from stop because the two differ when arrows moved the keyboard without
        // choosing.
        QTest::addColumn<int>("focused"); // then
        QTest::addColumn<int>("stop");    // where Tab and Shift+Tab come back to the row
        QTest::newRow("Tab onto a middle segment")
            << 1 << false << QList<int>{} << QList<int>{} << 1 << 1 << 1;
        QTest::newRow("Tab onto the last") << 3 << false << QList<int>{} << QList<int>{} << 3 << 3 << 3;
        QTest::newRow("Tab with none chosen") << -1 << false << QList<int>{} << QList<int>{} << -1 << 0 << 0;
        QTest::newRow("Right") << 1 << false << QList<int>{Qt::Key_Right} << QList<int>{2} << 2 << 2 << 2;
        QTest::newRow("Left") << 1 << false << QList<int>{Qt::Key_Left} << QList<int>{0} << 0 << 0 << 0;
        QTest::newRow("Down") << 1 << false << QList<int>{Qt::Key_Down} << QList<int>{2} << 2 << 2 << 2;
        QTest::newRow("Up") << 1 << false << QList<int>{Qt::Key_Up} << QList<int>{0} << 0 << 0 << 0;
        QTest::newRow("Right twice") << 0 << false << QList<int>{Qt::Key_Right, Qt::Key_Right}
                                     << QList<int>{1, 2} << 2 << 2 << 2;
        // 3 is the last of four segments: Right neither wraps round to 0 nor reports 3 again.
        QTest::newRow("Right at the end")
            << 3 << false << QList<int>{Qt::Key_Right} << QList<int>{} << 3 << 3 << 3;
        QTest::newRow("Left at the start")
            << 0 << false << QList<int>{Qt::Key_Left} << QList<int>{} << 0 << 0 << 0;
        // Laid out right to left, the next segment is on the left, so Left goes from 1 to 2.
        QTest::newRow("Left, right to left")
            << 1 << true << QList<int>{Qt::Key_Left} << QList<int>{2} << 2 << 2 << 2;
        // The keyboard goes from 0 to 1 and nothing is reported. With still no choice the stop
        // remains the first segment, so Tab comes back to 0, not to 1.
        QTest::newRow("Right with none chosen")
            << -1 << false << QList<int>{Qt::Key_Right} << QList<int>{} << -1 << 1 << 0;
        // Space chooses the segment Right had reached, and that choice moves the stop from 0 to 1.
        QTest::newRow("Right, then Space, with none chosen")
            << -1 << false << QList<int>{Qt::Key_Right, Qt::Key_Space} << QList<int>{1} << 1 << 1 << 1;
    }
    void keyboard() {
        QFETCH(int, shown);
        QFETCH(bool, rightToLeft);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, reported);
        QFETCH(int, chosen);
        QFETCH(int, focused);
        QFETCH(int, stop);
        QWidget window;
        window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        auto* column = new QVBoxLayout(&window);
        // The fields are created on either side of the picker because Qt's Tab order follows the
        // order of creation, not the layout.
        auto* before = new QLineEdit(&window);
        auto* picker = new SegmentedPicker({"In full", "50/50", "30/70", "25/25/25/25"}, &window);
        auto* after = new QLineEdit(&window);
        column->addWidget(before);
        column->addWidget(picker);
        column->addWidget(after);
        picker->setCurrentIndex(shown);
        // Made after the starting index is set, so it holds only what the keys cause.
        QSignalSpy chose(picker, &SegmentedPicker::chosen);
        window.show();
        // Only an active window has a focus widget, and every key below is sent to one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        // Gives -1 when the focus is outside the row, which matches no expected segment.
        const auto focusedSegment = [picker] {
            return int(picker->segments().indexOf(QApplication::focusWidget()));
        };

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(focusedSegment(), shown < 0 ? 0 : shown);
        // The focus widget is asked for again at each key, as an arrow may have moved it to
        // another segment.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QList<int> heard;
        for (const QList<QVariant>& signal : std::as_const(chose))
            heard << signal.first().toInt();
        QCOMPARE(heard, reported);
        QCOMPARE(picker->currentIndex(), chosen);
        QCOMPARE(focusedSegment(), focused);

        // Out of the row in one step each way, and back onto its stop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(focusedSegment(), stop);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);
        // Coming in from the front must reach the same stop as coming in from behind did.
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(focusedSegment(), stop);
    }
};

TAMREL_TEST(SegmentedPickerTest)

} // namespace SegmentedPickerTestFile
#include "SegmentedPickerTest.moc"
